// krox-headless: runs the game with virtual time, driven by a script.
int main() { return 0; }
