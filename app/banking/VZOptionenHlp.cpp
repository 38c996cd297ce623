/*
 * Works out the remittance text of one payment line for a bank file. CalcVZ picks an option record
 * for the line, lets its formulas produce a text, cleans it for the target format and has Layout
 * break it into the lines the format allows; if it does not fit, the chain of shorter options is
 * tried. The formulas see the current run, line and detail through ZV, ZVZ and ZVZD, so the run
 * and line must be set before the call, and ZVZD is switched temporarily while details are
 * evaluated. The same formula library also feeds the editor for these formulas.
 */
#include "app/banking/VZOptionenHlp.h"

#include "app/banking/BankingLesen.h"
#include "app/banking/BankFelder.h"
#include "app/banking/VZSystem.h"

#include "app/services/QxrLibText.h"
#include "base/dialogs/FormelEditor.h"
#include "base/forms/Application.h"
#include "base/values/Formula.h"
#include "base/values/Values.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlVZOptionen.h"
#include "datamodel/records/DMandantKlZahllauf.h"

#include <set>
#include <vector>

namespace {

// Both marks travel inside the text until Layout consumes them: the first separates items, the
// second, as the last character of an item, asks for that item to start a new line. CleanStr must
// let them pass, or the item boundaries are lost.
constexpr QChar kTrenner = QChar(0x00B8);
constexpr QChar kEigeneZeile = QChar(0x00A8);

// The details of a line in the order of project number, due date and id.
std::vector<int32_t> detailIDs(TZahlungsverkehrZeile& zeile)
{
    // The ids are gathered in one pass, so callers can load each detail into a record of its own
    // instead of holding this cursor while formulas run.
    std::vector<int32_t> ids;
    for (TZahlungsZeileDetail* d = zeile.LZahlungsZeileDetails_OP_Projektnummer_Faellig_Am_ID(); d && d->GetPB()->status() == 0;
         d->GetPB()->Next())
        ids.push_back(d->fID);
    return ids;
}

} // namespace

TVZOptionenHlp::TVZOptionenHlp(bool isSEPA) : fIsSEPA(isSEPA) { }
TVZOptionenHlp::~TVZOptionenHlp() = default;

// Reduces a text to the characters a bank accepts. With nm, umlauts are transcribed and characters
// outside the permitted set dropped, so "Müller & Söhne" becomes "Mueller u Soehne". The country
// rule lr changes the path: 3 makes three replacements and keeps the rest, 2 stops after the first
// pass, other values run the final filter too. Without nm that filter drops umlauts instead of
// transcribing them.
QString TVZOptionenHlp::CleanStr(const QString& value, int lr, bool nm)
{
    QString s;
    if (lr == 3) {
        for (QChar c : value) {
            if (c == u'&')
                s += u'u';
            else if (c == u'\'')
                s += QStringLiteral("&apos;");
            else if (c == QChar(0x20AC))
                s += QStringLiteral("EUR");
            else
                s += c;
        }
        return s;
    }
    if (!nm) {
        s = value;
    } else {
        for (QChar c : value) {
            switch (c.unicode()) {
            case u'&': s += u'u'; continue;
            case u'Ä': s += QStringLiteral("Ae"); continue;
            case u'Ö': s += QStringLiteral("Oe"); continue;
            case u'Ü': s += QStringLiteral("Ue"); continue;
            case u'ß': s += QStringLiteral("ss"); continue;
            case u'ä': s += QStringLiteral("ae"); continue;
            case u'ö': s += QStringLiteral("oe"); continue;
            case u'ü': s += QStringLiteral("ue"); continue;
            case 0x20AC: s += QStringLiteral("EUR"); continue;
            default: break;
            }
            const char16_t u = c.unicode();
            const bool erlaubt = u == u' ' || QStringLiteral("'()+,-./:?").contains(c) || (u >= u'0' && u <= u'9')
                                 || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || c == kTrenner || c == kEigeneZeile;
            if (erlaubt)
                s += c;
        }
    }
    if (lr == 2)
        return s;
    QString r;
    r.reserve(s.size());
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if ((u >= u' ' && u <= u'Z') || u == u'\\' || u == u'^' || u == u'_' || (u >= u'a' && u <= u'~') || u == 0x00A7
            || c == kEigeneZeile || u == 0x00B0 || c == kTrenner)
            r += c;
    }
    return r;
}

// Packs the items of text into lines of at most maxLen characters, joined by the separator. With
// ", " and maxLen 10, the items R100, R101 and R102 give "R100, R101" and "R102": after the second
// item the line is full. If more than anzLines result, the answer is false when darfAblehnen is
// set; otherwise the surplus is cut off. maxLen must be above zero, since the loop over the rest
// of a long item advances by it.
bool TVZOptionenHlp::Layout(const QString& text, int anzLines, int maxLen, const QString& trennerIn, bool darfAblehnen,
                            QStringList& zeilen)
{
    QString trenner = trennerIn;
    trenner.replace(u'\'', u' ');
    if (trenner.isEmpty())
        trenner = QStringLiteral(" ");
    zeilen = QStringList {QString()};
    for (QString item : text.split(kTrenner)) {
        if (item.endsWith(kEigeneZeile)) {
            // The mark also changes the separator to a blank for this item and those after it.
            // With a single line allowed no break is made, and the item is joined to the text
            // before it.
            item.chop(1);
            trenner = QStringLiteral(" ");
            if (anzLines > 1 && !zeilen.back().isEmpty())
                zeilen << QString();
        }
        if (item.isEmpty())
            continue;
        auto frei = [&] { return zeilen.back().isEmpty() ? maxLen : maxLen - int(zeilen.back().size()) - int(trenner.size()); };
        if (item.size() > frei() && !zeilen.back().isEmpty())
            zeilen << QString();
        QString& z = zeilen.back();
        const int platz = frei();
        if (!z.isEmpty())
            z += trenner;
        if (item.size() <= platz) {
            z += item;
            continue;
        }
        // This point is reached on an empty line only, so platz equals maxLen. An item of 30
        // characters with maxLen 27 is split into 27 and 3 when refusal is allowed, which lets the
        // line count show that it is too long; otherwise the last 3 are dropped. Appending to
        // zeilen may invalidate z, which is not used afterwards.
        z += item.left(platz);
        if (!darfAblehnen)
            continue;
        for (QString rest = item.mid(platz); !rest.isEmpty(); rest = rest.mid(maxLen))
            zeilen << rest.left(maxLen);
    }
    if (zeilen.size() > anzLines) {
        if (darfAblehnen)
            return false;
        zeilen = zeilen.mid(0, anzLines);
    }
    return true;
}

// Formats without a case keep the defaults of 220 lines of 57 characters, as does a run without a
// house bank or format. Mind the order: the parameters name the length first, while setze takes
// the line count first.
void TVZOptionenHlp::FillVZMax(TZahlungsverkehr* zv, TZahlungsverkehrZeile*, int& infoLaengeMax, int& infoZeilenMax)
{
    infoZeilenMax = 220;
    infoLaengeMax = 57;
    if (!zv)
        return;
    THausbank* hb = zv->LHausbank();
    if (!hb || hb->fDatentraegerformat_ID == -1)
        return;
    const TZV_Zahlart art = zv->LZV_Zahlart_Nr();
    const bool ausland = art == zzAuslandueb || art == zzAuslandscheck;
    const bool lastschrift = zv->LZahlungsverkehrModus_Nr() == zvEinziehung;
    auto setze = [&](int zeilen, int laenge) {
        infoZeilenMax = zeilen;
        infoLaengeMax = laenge;
    };
    switch (hb->LDatentraegerformat_Nr()) {
    case dtV3:
        if (art == zzSEPAUeberw || art == zzSEPAUeberw2)
            setze(1, 35);
        else
            ausland ? setze(4, 35) : setze(14, 57);
        break;
    case dtV2: ausland ? setze(4, 35) : setze(14, 57); break;
    case dtDE: ausland ? setze(4, 35) : setze(13, 27); break;
    case dtCH:
        if (lastschrift)
            setze(3, 35);
        else
            ausland ? setze(4, 30) : setze(4, 28);
        break;
    }
}

QString TVZOptionenHlp::russland()
{
    // A payee in Russia needs its bank's BIK, the clearing account and its tax numbers.
    TKonto* konto = ZVZ->LKonto();
    TBaseAdresse adr;
    TBaseNation n;
    if (!konto || !LiesID(adr, konto->fAdresse_ID ? konto->fAdresse_ID : konto->fLieferant_Adresse_ID)
        || !LiesID(n, adr.fNation_ID) || n.LISO_Code().trimmed() != u"RU")
        return QString();
    TAdresseBank* ab = ZVZ->LAdresse_Bank();
    TBaseLieferant l;
    l.GetPB()->SetStatusFilter({4, 9});
    l.SetKeyAdresseID(adr.fID);
    l.GetPB()->Curr();
    const bool mitLieferant = l.GetPB()->status() == 0;
    // The result starts with its own separator because CalcVZ appends it directly to the text. The
    // pattern is BIK/account:KPP/INN; an absent value leaves its place empty but keeps the slashes
    // and the colon, so the positions of the others remain readable.
    return (fIsSEPA ? QStringLiteral(" ") : QStringLiteral("\r\n")) + (ab ? ab->LBIK_Code().trimmed() : QString()) + u'/'
           + (ab ? ab->LKtonrBeiClearingStel().trimmed() : QString()) + u':' + (mitLieferant ? l.LKPP_Nummer().trimmed() : QString())
           + u'/' + (mitLieferant ? l.LINN_Nummer().trimmed() : QString());
}

// Lists the documents of the line in at most 140 characters by lowering the detail step by step:
// number, amount and date; then without the date; then whole amounts; then numbers alone; at last
// without the customer number as well. The first step that fits is returned, for example
// "/CNR/4711/DOC/R1/ 100.00/ 20240131". If even the fifth is too long, it is cut at 140.
QString TVZOptionenHlp::eactText()
{
    TKonto* konto = ZVZ ? ZVZ->LKonto() : nullptr;
    QString cnr;
    if (konto && konto->fKontoart_ID != -1 && konto->LKontoart_Nr() == kaLieferantenkonto) {
        TBaseLieferant l;
        l.GetPB()->SetStatusFilter({4, 9});
        l.SetKeyAdresseID(konto->fLieferant_Adresse_ID ? konto->fLieferant_Adresse_ID : konto->fAdresse_ID);
        l.GetPB()->Curr();
        if (l.GetPB()->status() == 0)
            cnr = l.LEig_Kundennummer().remove(u' ').remove(u'/');
    }
    struct TDoc {
        QString nummer, datum;
        Currency betrag;
    };
    std::vector<TDoc> docs;
    for (TZahlungsZeileDetail* d = ZVZ->LZahlungsZeileDetails_Faellig_Am_ID(); d && d->GetPB()->status() == 0; d->GetPB()->Next()) {
        TDoc doc;
        TOPHeader op;
        if (LiesID(op, d->fOP_Header_ID)) {
            doc.nummer = op.LOP_Nummer().trimmed();
            doc.datum = op.LOP_Datum().ToDate().toString(QStringLiteral("yyyyMMdd"));
        }
        TBaseOPBewegung mv;
        if (LiesID(mv, d->fOP_Bewegung_ID))
            doc.betrag = -TbetragRec::CreateFromRecord(mv, QStringLiteral("Waehrung"), QStringLiteral("Betrag"))->LBetragPrimaer()
                         * int64_t(d->Multiplikator());
        docs.push_back(doc);
    }
    auto betrag = [](Currency c, int stellen) {
        // Raw holds four decimal places: 1234500 is 123.45, printed as "123.45" or, without
        // decimals, "123".
        const double v = double(c.Raw()) / 10000.0;
        return QString::number(v, 'f', stellen);
    };
    QString text;
    for (int stufe = 1; stufe <= 5; ++stufe) {
        text.clear();
        if (!cnr.isEmpty() && stufe < 5)
            text = QStringLiteral("/CNR/") + cnr;
        for (const TDoc& d : docs) {
            text += QStringLiteral("/DOC/") + d.nummer;
            if (stufe == 1)
                text += QStringLiteral("/ ") + betrag(d.betrag, 2) + QStringLiteral("/ ") + d.datum;
            else if (stufe == 2)
                text += QStringLiteral("/ ") + betrag(d.betrag, 2);
            else if (stufe == 3)
                text += QStringLiteral("/ ") + betrag(d.betrag, 0);
        }
        if (text.size() <= 140)
            return text;
    }
    return text.left(140);
}

// The number comes from the country of the house bank, not of the payee. 0 means no special rule
// and leads CleanStr through its normal path.
int TVZOptionenHlp::landesregel()
{
    THausbank* hb = ZV ? ZV->LHausbank() : nullptr;
    TBaseNation n;
    if (!hb || !LiesID(n, hb->fNation_ID) || n.fInterne_Zuordnung_ID == -1)
        return 0;
    return int(n.LInterne_Zuordnung_Nr());
}

// Searches from the specific to the general: the supplier's or customer's own option, that of its
// payment group, that of the house bank for collections or transfers, and finally the first record
// found. A reference that cannot be loaded falls through to the next level. herkunft is set with
// the hit; null means that no option was found at all.
std::unique_ptr<TBaseVZOptionen> TVZOptionenHlp::optionFuerZeile(QString& herkunft)
{
    auto opt = std::make_unique<TBaseVZOptionen>();
    TKonto* konto = ZVZ ? ZVZ->LKonto() : nullptr;
    auto nehmen = [&](int32_t id, const char* woher) {
        if (!LiesID(*opt, id))
            return false;
        herkunft = QString::fromLatin1(woher);
        return true;
    };
    if (konto && konto->LKontoart_Nr() == kaLieferantenkonto) {
        TBaseLieferant l;
        l.GetPB()->SetStatusFilter({4, 9});
        l.SetKeyAdresseID(konto->fLieferant_Adresse_ID);
        l.GetPB()->Curr();
        if (l.GetPB()->status() == 0) {
            if (nehmen(l.fVZ_Optionen_ID, "Lieferant"))
                return opt;
            TBaseMahnart m;
            if (LiesID(m, l.fMahnart_ID) && nehmen(m.fVZ_Optionen_ID, "Zahlgruppe"))
                return opt;
        }
    } else if (konto && konto->LKontoart_Nr() == kaKundenkonto) {
        TBaseKunde k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyAdresseID(konto->fKunde_Adresse_ID);
        k.GetPB()->Curr();
        if (k.GetPB()->status() == 0) {
            if (nehmen(k.fVZ_Optionen_ID, "Kunde"))
                return opt;
            TBaseMahnart m;
            if (LiesID(m, k.fMahnart_ID) && nehmen(m.fVZ_Optionen_ID, "Zahlgruppe"))
                return opt;
        }
    }
    if (THausbank* hb = ZV ? ZV->LHausbank() : nullptr) {
        const bool einzug = ZV->LZahlungsverkehrModus_Nr() == zvEinziehung;
        if (nehmen(einzug ? hb->fEinz_VZ_Optionen_ID : hb->fUeb_VZ_Optionen_ID, "Hausbank"))
            return opt;
    }
    opt->GetPB()->SetStatusFilter({4, 9});
    opt->GetPB()->First();
    if (opt->GetPB()->status() == 0) {
        herkunft = QStringLiteral("Erster");
        return opt;
    }
    return nullptr;
}

void TVZOptionenHlp::bibliothek(TFormula& f, bool opFormel, TBaseVZOptionen* opt, const QString& alleOP, const QString& ersterOP)
{
    // The classes are named as well, so that the editor lists their fields without a run.
    f.AddSimpleObject(QStringLiteral("ZV"), TInstance(ZV), TZahlungsverkehr::StaticClass());
    f.AddSimpleObject(QStringLiteral("ZVZ"), TInstance(ZVZ), TZahlungsverkehrZeile::StaticClass());
    // The name differs on purpose between the two kinds of formula: an item formula runs once per
    // detail and sees it as ZVZD, the formula of the whole text sees just the first detail, as
    // ZVZD1. Stored formulas depend on these names.
    f.AddSimpleObject(opFormel ? QStringLiteral("ZVZD") : QStringLiteral("ZVZD1"), TInstance(ZVZD), TZahlungsZeileDetail::StaticClass());
    f.AddSimpleObject(QStringLiteral("VZO"), TInstance(opt), TBaseVZOptionen::StaticClass());
    if (!fVZSystem)
        fVZSystem = std::make_unique<TVZSystem>();
    f.AddSimpleObject(QStringLiteral("System"), TInstance(fVZSystem.get()), TVZSystem::StaticClass());
    if (!opFormel) {
        f.AddSimpleVariable(QStringLiteral("OPText"), TValueString::CreateAsCopy(alleOP));
        f.AddSimpleVariable(QStringLiteral("ErsterOPText"), TValueString::CreateAsCopy(ersterOP));
        // The lambda keeps this, and the library holds a plain pointer to fVZSystem, so a formula
        // must not outlive its helper.
        f.AddCalculatedVariable(QStringLiteral("EACTText"), [this](const QString&) { return TValueString::CreateAsCopy(eactText()); },
                                ftString);
    }
}

QString TVZOptionenHlp::EditFormula(const QString& formel, bool opFormel)
{
    std::unique_ptr<TfmExprEd> ed(TFormBase::CreateForm<TfmExprEd>());
    if (QWidget* haupt = Application().MainForm())
        ed->move(haupt->geometry().center() - ed->rect().center());
    // The helper is declared before the formula and is thus destroyed after it, as the formula
    // refers to it.
    TVZOptionenHlp h(true);
    TFormula f;
    h.bibliothek(f, opFormel, nullptr, QString(), QString());
    f.SetFormula(formel);
    ed->SetFormula(&f);
    if (ed->ShowData(dmChange) == mrOk)
        return f.GetFormula();
    return formel;
}

QString TVZOptionenHlp::formelWert(const QString& formel, bool opFormel, TBaseVZOptionen& opt, const QString& alleOP,
                                   const QString& ersterOP)
{
    TFormula f;
    bibliothek(f, opFormel, &opt, alleOP, ersterOP);
    // A blank formula is replaced by one that yields an empty text, so the parser gets a valid
    // expression.
    const QString text = formel.trimmed().isEmpty() ? QStringLiteral("= \"\"") : formel;
    f.SetPropPathOrExpr(text);
    f.Parse();
    f.Eval();
    return f.Result() ? f.Result()->GetAsString() : QString();
}

// Gives the item texts of the line, joined by kTrenner for Layout, or with nurErster the first
// alone. A text entered on the line takes precedence; for SEPA the customer data come before the
// purpose. Without %TEXT% it replaces the item texts, with it they are inserted: "Rate 3 %TEXT%"
// and the items R1 and R2 give "Rate 3 " followed by both, still separated by the mark.
QString TVZOptionenHlp::opText(TBaseVZOptionen& opt, bool nurErster)
{
    // A note field that was never written reads as NUL characters.
    QString zweck = ZVZ->LVerwendungszweck();
    if (const qsizetype nul = zweck.indexOf(QChar(0)); nul >= 0)
        zweck.truncate(nul);
    QString eigen = fIsSEPA && !ZVZ->LKundendaten().trimmed().isEmpty() ? ZVZ->LKundendaten().trimmed() : zweck.trimmed();
    if (!eigen.isEmpty() && !eigen.contains(QStringLiteral("%TEXT%")))
        return eigen;
    TVZOptionen formeln;
    LiesID(formeln, opt.fID);
    const QString opFormel = formeln.fID ? formeln.LOP_Formel() : QString();
    QStringList werte;
    // ZVZD points to a local record within the loop, so the previous pointer is put back before
    // that value can be used by the caller.
    TZahlungsZeileDetail* vorher = ZVZD;
    for (int32_t id : detailIDs(*ZVZ)) {
        TZahlungsZeileDetail d;
        LiesID(d, id);
        ZVZD = &d;
        if (opt.fID == 0) {
            // A client without any option: each item's own number, the text the debtor knows it by.
            TOPHeader op;
            werte << (LiesID(op, d.fOP_Header_ID) ? op.LOP_Nummer().trimmed() : QString());
        } else {
            werte << formelWert(opFormel, true, opt, QString(), QString());
        }
        if (nurErster)
            break;
    }
    ZVZD = vorher;
    const QString r = werte.join(kTrenner);
    if (eigen.isEmpty())
        return r;
    eigen.replace(QStringLiteral("%TEXT%"), r);
    return eigen;
}

// True when the line pays the supplier that the company record names for this purpose and the
// detail refers back to an original detail. The optional auftragnehmer is positioned on the
// supplier of that original line; the result stays true if none is found, so its status has to be
// checked separately.
bool TVZOptionenHlp::IstAGH(TZahlungsverkehrZeile& zeile, TZahlungsZeileDetail& detail, TBaseLieferant* auftragnehmer)
{
    TKonto* konto = zeile.LKonto();
    if (!firmenStamm || firmenStamm->fGKKLieferant_ID == 0 || detail.fGKKOrigZVZD_ID == 0 || !konto
        || konto->fLieferant_Adresse_ID != firmenStamm->fGKKLieferant_ID)
        return false;
    if (auftragnehmer) {
        TZahlungsZeileDetail orig;
        TZahlungsverkehrZeile herkunft;
        auftragnehmer->GetPB()->SetStatusFilter({4, 9});
        TKonto* k = LiesID(orig, detail.fGKKOrigZVZD_ID) && LiesID(herkunft, orig.fZahlungsZeile_ID) ? herkunft.LKonto() : nullptr;
        if (k) {
            auftragnehmer->SetKeyAdresseID(k->fLieferant_Adresse_ID ? k->fLieferant_Adresse_ID : k->fAdresse_ID);
            auftragnehmer->GetPB()->Curr();
        }
    }
    return true;
}

// Builds the fixed text for such a payment from the original line, not from the line being paid,
// because the contractor is known there. A contractor without a UID number raises an exception,
// which ends CalcVZ without a text. Each part closed by ende begins a line of its own in Layout;
// the final part has no mark and may share the line before it.
QString TVZOptionenHlp::AGHText(TZahlungsZeileDetail& detail)
{
    auto uid = [](QString u) {
        for (QChar c : {u'-', u'/', u'.', u' '})
            u.remove(c);
        return u;
    };
    TZahlungsZeileDetail orig;
    TZahlungsverkehrZeile herkunft;
    TKonto* konto = LiesID(orig, detail.fGKKOrigZVZD_ID) && LiesID(herkunft, orig.fZahlungsZeile_ID) ? herkunft.LKonto() : nullptr;
    TBaseLieferant an;
    an.GetPB()->SetStatusFilter({4, 9});
    an.SetKeyAdresseID(konto ? (konto->fLieferant_Adresse_ID ? konto->fLieferant_Adresse_ID : konto->fAdresse_ID) : 0);
    an.GetPB()->Curr();
    TBaseAdresseUIDNR anUid;
    if (!konto || an.GetPB()->status() != 0 || !LiesID(anUid, an.fAdresse_UIDNR_ID) || anUid.LUID_Nummer().trimmed().isEmpty())
        throw Exception(QStringLiteral("Für AGH Zahlungen betreffend ") + (konto ? konto->IdText() : QString())
                        + QStringLiteral(" muss zwingend eine UIDNummer in den Stammdaten hinterlegt sein!"));
    const QString ende = QString(kEigeneZeile) + kTrenner;
    // Both shares give "AGH", the 5 percent share alone "AGH-Lst", and the remaining cases
    // "AGH-SV".
    QString t = detail.fGKK20Prozent && detail.fGKK5Prozent ? QStringLiteral("AGH") : detail.fGKK5Prozent ? QStringLiteral("AGH-Lst")
                                                                                                         : QStringLiteral("AGH-SV");
    t += ende + QStringLiteral("AG:") + (firmenStamm ? firmenStamm->LDienstgebernummer().trimmed() : QString());
    TBaseHausfinanzamt hf;
    if (firmenStamm && LiesID(hf, firmenStamm->fHausfinanzamt_ID) && !hf.LUID_Nummer().trimmed().isEmpty())
        t += QStringLiteral(" AGUID:") + uid(hf.LUID_Nummer().trimmed());
    TBaseAdresse adr;
    LiesID(adr, an.fAdresse_ID);
    const QString dg = an.LDienstgebernummer().trimmed();
    // For "EPU" the name takes the place of the employer number. It is masked before the cut, so
    // the 30 characters include those added by masking.
    t += ende + QStringLiteral("AN:")
         + (dg == u"EPU" ? EB::EdifactMaskieren(TeileAnhaengen35(adr.LFirmenname_1().trimmed(), adr.LFirmenname_2().trimmed(),
                                                                 adr.LFirmenname_3().trimmed()))
                               .left(30)
                         : dg)
         + QStringLiteral(" ANUID:") + uid(anUid.LUID_Nummer().trimmed()) + ende;
    TOPHeader op;
    LiesID(op, detail.fOP_Header_ID);
    t += QStringLiteral("ReDat:") + op.LOP_Datum().ToDate().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" ReNr:")
         + op.LOP_Nummer().trimmed() + QStringLiteral(" ,") + EB::EdifactMaskieren(konto->LKtonr().trimmed());
    return t;
}

// Returns the finished lines joined by CR LF, or an empty text when there is no line, when
// nurMitZahlref finds no payment reference on the first item, or when emptyIfToLong is set and no
// permitted option fits. Without emptyIfToLong the last option of the chain is cut to size
// instead.
QString TVZOptionenHlp::CalcVZ(int anzLines, int maxLen, bool emptyIfToLong, bool nurMitZahlref)
{
    if (!ZVZ)
        return QString();
    QString herkunft;
    std::unique_ptr<TBaseVZOptionen> opt = optionFuerZeile(herkunft);
    const int lr = landesregel();
    std::set<int32_t> benutzt;
    // The first open item decides whether the line carries a payment reference.
    bool mitZahlref = false;
    const std::vector<int32_t> details = detailIDs(*ZVZ);
    TZahlungsZeileDetail erstes;
    if (!details.empty() && LiesID(erstes, details.front())) {
        TOPHeader op;
        mitZahlref = LiesID(op, erstes.fOP_Header_ID) && !op.LZahlungsreferenz().trimmed().isEmpty();
    }
    if (nurMitZahlref && !mitZahlref)
        return QString();
    // Without any option of the client the text is the numbers of the line's items, so a bank
    // file never goes out without saying what it pays.
    TBaseVZOptionen leer;
    // This substitute is recognised by its id of 0: opText then takes the item numbers and no
    // formula is evaluated. Two items R1 and R2 come out as "R1, R2".
    leer.Init();
    leer.SOP_Trenner(QStringLiteral(", "));
    TBaseVZOptionen* o = opt ? opt.get() : &leer;
    QString ergebnis;
    for (;;) {
        // Remembering the ids ends the loop when options refer to each other: with 10 pointing to
        // 20 and 20 back to 10, the pass for 20 finds 10 already used and counts as the last.
        benutzt.insert(o->fID);
        const QString alle = opText(*o, false);
        const QString erster = opText(*o, true);
        TVZOptionen formeln;
        LiesID(formeln, o->fID);
        TZahlungsZeileDetail* vorher = ZVZD;
        if (!details.empty())
            ZVZD = &erstes;
        QString text = !details.empty() && IstAGH(*ZVZ, erstes) ? AGHText(erstes)
                       : o->fID == 0                           ? alle
                                                               : formelWert(formeln.fID ? formeln.LFormel() : QString(), false, *o, alle, erster);
        ZVZD = vorher;
        // Appended before cleaning, so that the supplement passes the same character rules and
        // counts towards the length.
        text += russland();
        text = fIsSEPA ? CleanStr(text, lr, true) : EB::EdifactMaskieren(text);
        TBaseVZOptionen kuerzer;
        const bool hatKuerzere = o->fKuerzereOption_ID != 0 && !benutzt.count(o->fKuerzereOption_ID)
                                 && LiesID(kuerzer, o->fKuerzereOption_ID);
        QStringList zeilen;
        // Refusal is allowed only while there is an alternative, either a shorter option or an
        // empty result; otherwise Layout cuts the text and the loop ends here.
        if (Layout(text, anzLines, maxLen, o->LOP_Trenner(), emptyIfToLong || hatKuerzere, zeilen)) {
            ergebnis = zeilen.join(QStringLiteral("\r\n"));
            break;
        }
        // An option with fVZBevorzugen forbids falling back to a shorter text, but only if the
        // caller accepts an empty result and the first item has no payment reference.
        if ((emptyIfToLong && bool(o->fVZBevorzugen) && !mitZahlref) || !hatKuerzere) {
            if (!emptyIfToLong)
                ergebnis = zeilen.mid(0, anzLines).join(QStringLiteral("\r\n"));
            break;
        }
        // Replacing opt destroys the record o may point to, so o has to be set again before the
        // next pass.
        opt = std::make_unique<TBaseVZOptionen>();
        LiesID(*opt, kuerzer.fID);
        o = opt.get();
    }
    // herkunft still names the level where the search succeeded, while the code is that of the
    // option which finally fitted. The prefix is added after the layout and is not counted in
    // anzLines or maxLen.
    if (mitHerkunft && !ergebnis.isEmpty())
        ergebnis = QStringLiteral("Herkunft: ") + herkunft + u' ' + QString::number(o->fCode) + QStringLiteral("\r\n") + ergebnis;
    return ergebnis;
}
