// The main program of the accounting suite.

#include "app/program/Programm.h"

int main(int argc, char** argv) { return Programm::Main(argc, argv); }
