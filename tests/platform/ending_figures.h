// ending_figures: what the ending checks measured (how long an ending took, the peak memory),
// handed to the ending benchmark, which sets each beside its target. The checks judge what
// happened and in what order; a time is never a check's verdict, since a busy machine stretches
// it. The peak memory, which no load moves, is also held by its check.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace bm::test {

enum class FigureKind { Seconds, Megabytes };

struct EndingFigure {
    std::string what;
    FigureKind kind = FigureKind::Seconds;
    double value = 0.0;
};

using EndingFigures = std::vector<EndingFigure>;

// Kept when a benchmark asked for the figures (`figures` not null).
inline void note_figure(EndingFigures* figures, std::string what, double value,
                        FigureKind kind = FigureKind::Seconds) {
    if (figures != nullptr) figures->push_back(EndingFigure{std::move(what), kind, value});
}

}  // namespace bm::test
