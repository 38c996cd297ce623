/*
 * Looks up letter texts by level, kind and language, and builds an e-mail's subject and body from
 * them. EmailText asks Text for both parts, supplies a default subject and fills in the
 * placeholders. Text finds the dunning type on its first uncached lookup and keeps it, with the
 * texts read, for the life of the TBriefTexte object.
 */
#include "app/balances/BriefTexte.h"

#include "app/messenger/MassMessenger.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlTexte.h"

QString TBriefTexte::Text(int16_t stufe, TMahntextArt art, const QString& sprache)
{
    const auto schluessel = std::make_tuple(int(stufe), int(art), sprache);
    // A cached empty text is a hit too, so a missing text is not searched for again.
    if (auto it = fCache.find(schluessel); it != fCache.end())
        return it->second;
    // -1 means not looked up yet, 0 looked up without success; after a 0 no further query runs.
    if (fMahnart < 0) {
        TBaseMahnart m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyCode(true, 1);
        m.GetPB()->Curr();
        fMahnart = m.GetPB()->status() == 0 ? int32_t(m.fID) : 0;
    }
    QString text;
    if (fMahnart != 0) {
        TBaseMahnungText t;
        t.GetPB()->SetStatusFilter({4, 9});
        t.SetKeyMahnartIDMahnstufeSpracheCodeMahntextArt(fMahnart, stufe, sprache, art);
        t.GetPB()->Curr();
        if (t.GetPB()->status() == 0)
            text = t.LText_Unf().trimmed();
    }
    fCache.emplace(schluessel, text);
    return text;
}

namespace BriefTexte {

bool EmailText(TBriefTexte& texte, int16_t stufe, TMassMessage& msg, TKonto& konto, const QString& vorgabe, const QDate& datum,
               QString& betreff, QString& text)
{
    const QString sprache = msg.Sprache_Sprache.trimmed();
    betreff = texte.Text(stufe, maEMailBetreff, sprache);
    text = texte.Text(stufe, maEMailPDF, sprache);
    if (betreff.isEmpty())
        betreff = vorgabe + QStringLiteral(", %DATUM% (Ku-Nr: %FIRMA%)");
    QString firma = konto.LKtonr().trimmed();
    if (konto.LKontoart_Nr() == kaLieferantenkonto) {
        TBaseLieferant l;
        l.GetPB()->SetStatusFilter({4, 9});
        l.SetKeyAdresseID(konto.fLieferant_Adresse_ID);
        l.GetPB()->Curr();
        if (l.GetPB()->status() == 0)
            firma = l.LEig_Kundennummer().trimmed();
    }
    if (TAdresse* a = msg.Adresse())
        firma += QStringLiteral(", ") + a->LFirmenname_1().trimmed();
    const QDate tag = datum.isValid() ? datum : QDate::currentDate();
    // The subject for "Kontoblatt", 5 March 2024, account 10001 and company Muster becomes
    // "Kontoblatt, 05.03.2024 (Ku-Nr: 10001, Muster)".
    betreff.replace(QStringLiteral("%DATUM%"), tag.toString(QStringLiteral("dd.MM.yyyy")));
    betreff.replace(QStringLiteral("%FIRMA%"), firma);
    return !text.isEmpty();
}

} // namespace BriefTexte
