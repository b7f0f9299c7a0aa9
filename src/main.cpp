/*
 * Hands the command line to shell::run_program and returns its result as the exit status.
 */
#include "shell/startup.h"

int main(int argc, char** argv) { return shell::run_program(argc, argv); }
