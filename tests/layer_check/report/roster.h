// A report header, for the includes that reach it.
