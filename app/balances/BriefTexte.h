#pragma once
// The texts of the account-sheet and balance-confirmation letters: the dunning texts of the
// customers' dunning type with code 1 at special levels, and the e-mail subject and body built
// from them.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QDate>
#include <QtCore/QString>

#include <map>
#include <tuple>

inline constexpr int16_t kBriefStufeKontoblatt = 995;
inline constexpr int16_t kBriefStufeSaldenbestaetigungLieferant = 996;
inline constexpr int16_t kBriefStufeSaldenbestaetigungKunde = 999;

class TKonto;
class TMassMessage;

// Texts read once per level, kind and language; empty when the dunning type or the text is
// missing. The texts are plain: the letters' forms print them as memos.
class TBriefTexte {
public:
    QString Text(int16_t stufe, TMahntextArt art, const QString& sprache);

private:
    std::map<std::tuple<int, int, QString>, QString> fCache;
    int32_t fMahnart = -1;
};

namespace BriefTexte {

// Subject and body of a letter's e-mail (kinds maEMailBetreff and maEMailPDF of the level): an
// empty subject becomes vorgabe + ", %DATUM% (Ku-Nr: %FIRMA%)"; in the subject "%DATUM%" is the
// date, else today, "%FIRMA%" the vendor's own customer number or else the account number, then
// ", " and the addressee's company. True when the body is not empty.
bool EmailText(TBriefTexte& texte, int16_t stufe, TMassMessage& msg, TKonto& konto, const QString& vorgabe, const QDate& datum,
               QString& betreff, QString& text);

} // namespace BriefTexte
