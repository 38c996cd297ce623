/*
 * Keeps an article's search words as records of their own, looked up by article id and upper-case
 * word. SArtikel takes a private copy of the article, and Insert, Update and Remove work on that
 * copy, so it has to be set before one of them runs. Insert and Update share one pass that finds
 * or creates an entry per word and notes the ids it touched. Update then deletes those entries of
 * the article whose id was not noted.
 */
#include "datamodel/posting/ArtikelSuchMgr.h"

#include "datamodel/records/DMandantKlArtikel.h"

#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"

namespace {

const QStringList& ArtikelSuchStoppwoerter()
{
    static const QStringList woerter = {
        QStringLiteral("DER"),  QStringLiteral("DIE"),   QStringLiteral("DAS"),    QStringLiteral("UND"),
        QStringLiteral("FÜR"),  QStringLiteral("MIT"),   QStringLiteral("AUS"),    QStringLiteral("VON"),
        QStringLiteral("AUF"),  QStringLiteral("NICHT"), QStringLiteral("GMBH"),   QStringLiteral("GESMBH"),
        QStringLiteral("CO"),   QStringLiteral("KG"),    QStringLiteral("COKG"),   QStringLiteral("AG"),
        QStringLiteral("OEG"),  QStringLiteral("GNBR"),
    };
    return woerter;
}

bool ArtikelSuchZeichen(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'+' || u == u'-' || (u >= u'0' && u <= u'9') || u == u'@' || (u >= u'A' && u <= u'Z') || u == u'['
           || u == u']' || (u >= u'a' && u <= u'z') || u == u'Ä' || u == u'Ö' || u == u'Ü' || u == u'ß' || u == u'ä'
           || u == u'ö' || u == u'ü';
}

} // namespace

QString McCleanString(const QString& word, bool lang)
{
    QString kept;
    int buchstaben = 0;
    for (QChar c : word) {
        if (!ArtikelSuchZeichen(c))
            continue;
        kept += c;
        if (c != u'+' && c != u'-' && !c.isDigit())
            ++buchstaben;
    }
    // Digits, plus and minus were kept but not counted, so "A4" has 1 letter and is dropped, while
    // "M8X20" has 2 and stays. The characters @, [ and ] count like letters.
    if (buchstaben < (lang ? 4 : 2))
        return QString();
    // The stop words are listed in upper case, so the word must be converted before it is
    // compared.
    kept = AnsiUpperCase(kept);
    return ArtikelSuchStoppwoerter().contains(kept) ? QString() : kept;
}

TArtikelSuchMgr::TArtikelSuchMgr() = default;
TArtikelSuchMgr::~TArtikelSuchMgr() = default;

void TArtikelSuchMgr::SArtikel(TArtikel* value)
{
    if (!value) {
        FArtikel.reset();
        return;
    }
    if (!FArtikel)
        FArtikel = std::make_unique<TArtikel>();
    value->AssignTo(FArtikel.get());
}

void TArtikelSuchMgr::McEinfuegen()
{
    TArtikel& a = *FArtikel;
    if (a.fGeloescht)
        return;
    const QString bez1 = a.LBezeichnung(), bez2 = a.LBezeichnung_2();
    const QString text1 = bez1.isEmpty() ? bez2 : bez2.isEmpty() ? bez1 : bez1 + u' ' + bez2;
    // No second text feeds the long rule here.
    QStringList woerter = {a.LNummer()};
    // Two spaces in a row give an empty part, which stays in the list as an empty word and is
    // skipped below.
    for (const QString& teil : text1.split(u' '))
        woerter << McCleanString(teil, false);

    TArtikelsuche s;
    TMkPB* pb = s.GetPB();
    pb->SetStatusFilter({4});
    for (qsizetype i = 0; i < woerter.size(); ++i) {
        if (woerter[i].isEmpty())
            continue;
        const QString wort = AnsiUpperCase(woerter[i]);
        s.SetKeyArtikelIDMatchcode(a.fID, wort);
        pb->Curr();
        if (pb->status() != 0) {
            s.Init();
            s.SMatchcode(wort);
            s.SArtikel(&a);
            s.SNummer(a.LNummer());
            // Index 0 is the article number. It went into the list without McCleanString, so a
            // purely numeric one such as "4711" still gets its entry.
            s.fNummer_Satz = i == 0;
            pb->Insert();
        } else if (s.LNummer() != a.LNummer()) {
            s.SNummer(a.LNummer());
            pb->Update();
        }
        if (FBehalten)
            FBehalten->insert(s.fID);
    }
}

void TArtikelSuchMgr::Insert()
{
    FBehalten = std::make_unique<std::set<int32_t>>();
    McEinfuegen();
    FBehalten.reset();
}

void TArtikelSuchMgr::Update()
{
    FBehalten = std::make_unique<std::set<int32_t>>();
    McEinfuegen();
    for (TArtikelsuche* s = FArtikel->LArtikelsuche(); s && s->GetPB()->status() == 0; s->GetPB()->Next()) {
        // An id that McEinfuegen did not note belongs to a word the article no longer contains.
        if (!FBehalten->contains(s->fID))
            s->GetPB()->Remove();
    }
    FBehalten.reset();
}

void TArtikelSuchMgr::Remove()
{
    for (TArtikelsuche* s = FArtikel->LArtikelsuche(); s && s->GetPB()->status() == 0; s->GetPB()->Next())
        s->GetPB()->Remove();
}
