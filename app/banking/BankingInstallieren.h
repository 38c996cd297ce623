#pragma once
// What the program's start installs of the bank files: the pipelines of their lists and the
// print of the older files' lists.

namespace Banking {
void Installieren();
void Entfernen();
} // namespace Banking
