// Stands in for the options program in tests: the journal already shows that
// it was started and with which command line; it only has to run and end.
int main() { return 0; }
