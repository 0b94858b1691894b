// main: the game's entry point; the platform layer takes over from here.
int main() { return 0; }
