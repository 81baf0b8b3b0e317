// A reader's error type, for the includes that reach it.
