#pragma once
// What the program's start installs (the hooks the engines call, such as the balance cache's
// default terms from the basis structure), for the life of a benchmark's book.

#include "app/program/Programm.h"

struct TBenchProgrammstart {
    TBenchProgrammstart() { Programm::Installieren(); }
    ~TBenchProgrammstart() { Programm::Entfernen(); }
    TBenchProgrammstart(const TBenchProgrammstart&) = delete;
    TBenchProgrammstart& operator=(const TBenchProgrammstart&) = delete;
};
