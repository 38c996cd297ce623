#pragma once
// The transit account "9999" of converted documents: a document whose lines have no single
// counter account books each line against 9999, so every line balances on its own. After the
// import the transit postings go again where they cancel within one document, and movements
// whose VAT-return account is 9999 get their real counter account as VAT-return account.
// Converters call these after their imports; the service menu offers both.

#include <QtCore/QString>

namespace Transitkonto {

inline const QString Kontonummer = QStringLiteral("9999");

struct TBereinigung {
    int Paare = 0;   // two lines merged into one
    int Folgen = 0;  // runs of three or more lines put under one header
};

// Merges the lines of every document whose 9999 postings cancel (below 0.01): the first pass
// pairs of lines, the second longer runs. With aktBJ only documents of the current fiscal year.
// Merges are committed in groups, each merge whole inside one group: a failure or a crash takes
// back at most the merges of its group, every document stays merged or as it was, and a second
// run merges what is left. Without an account 9999 nothing is to do.
TBereinigung CleanUp999(bool aktBJ);

// Movements whose VAT-return account is 9999 get the account of the line's other side instead
// (month balances untouched). With aktBJ only movements of the current fiscal year. Raises when
// the client has no account 9999, before anything changes. Answers how many were changed.
int UVA_KontoUpdate9999(bool aktBJ);

} // namespace Transitkonto
