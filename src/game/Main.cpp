// The program's root on the game thread.
