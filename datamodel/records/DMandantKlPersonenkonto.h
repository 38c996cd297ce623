#pragma once
// A customer or vendor whose stored record has no account area yet: before it is written again
// its account's opening-balance and turnover data are set up. The work is the program's journal
// correction, which installs this hook at its start.

#include <functional>

class TKonto;

extern std::function<void(TKonto& konto)> PersonenkontoOhneBereichAktualisiert;
