// The lock-step engine.
