#pragma once
// The account search of one account kind for a window that does not use the account selector
// itself (its header's modes clash with an older enum of the same name in the posting options).

#include <QtCore/QRect>
#include <QtCore/QString>

#include <memory>

class TBaseKontosuche;

// As TKontoselector::Wortsuche: the search over the accounts of kontoart (0 customers, 1 vendors,
// 2 G/L accounts) opened at bei with text as its search word; the row chosen, none when cancelled.
std::unique_ptr<TBaseKontosuche> KontoWortsuche(int kontoart, const QString& text, const QRect& bei);
