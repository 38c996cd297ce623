// The data of list 40 and of the EU sales list (53): the return's items by tax kind (tax account, VAT detail and rate) with
// base and computed tax, read from the computation being printed; of the reconciliation (41) its entries with their
// movements, and of the sales list's protocol (60) the movements its scan takes.
#include "app/vat/UVADruck.h"

#include "app/printing/ListenDaten.h"
#include "app/vat/UVABerechnung.h"
#include "app/vat/UVAPfadSatz.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlUVA.h"
#include "report/ReportPipeline.h"

#include <memory>
#include <optional>

namespace {

// Gives the span of the return for the Zeitraum column. A return of a single month prints just
// that month, a longer one prints both ends, so von 202401 and bis 202403 become "01/2024 -
// 03/2024".
QString zeitraum(const TUVAData& d)
{
    // Periods are numbers of the form year times 100 plus month: 202403 % 100 is 3, padded to
    // "03", and 202403 / 100 is 2024, giving "03/2024".
    auto monat = [](int32_t p) { return QStringLiteral("%1/%2").arg(p % 100, 2, 10, QLatin1Char('0')).arg(p / 100); };
    return d.von == d.bis ? monat(d.von) : monat(d.von) + QStringLiteral(" - ") + monat(d.bis);
}

// The lines of the EU sales list, padded to the form's ten.
bool zmDaten(TPipelineMgr* m, const TUVAData& d)
{
    // The cast yields null when the name is not found and when the pipeline has another type.
    // Either way nothing is bound, and false tells ModifyPipelineMgr's caller so.
    auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("ZM_Daten")));
    if (!p)
        return false;
    std::vector<QVariantList> rows;
    for (const auto& z : d.ZMDaten()) {
        // An empty UIDNR marks a padding line. Its period has to stay blank here, since a period
        // of 0 would otherwise be formatted as "00/0".
        const QString zeit = z->UIDNR.isEmpty() ? QString()
                                                : QStringLiteral("%1/%2").arg(z->UID_Periode % 100, 2, 10, QLatin1Char('0')).arg(z->UID_Periode / 100);
        // The ten values are matched to the names in SetList below by position alone, so a new
        // column has to be added at the same place in both. Padding lines carry a null amount
        // instead of 0, which keeps an empty line distinguishable from a line whose amount is
        // zero.
        rows.push_back({z->Seite, z->Zeile, z->UIDNR, z->Ktonr.trimmed(), z->ZMKennzeichen, zeit,
                        z->UIDNR.isEmpty() ? QVariant() : QVariant(z->Betrag.ToDouble()), z->Dreiecksgeschaeft(), z->SonstigeLeistung(),
                        z->LetzterDatensatz});
    }
    p->SetList({QStringLiteral("Seite"), QStringLiteral("Zeile"), QStringLiteral("UIDNR"), QStringLiteral("Ktonr"),
                QStringLiteral("ZMKennzeichen"), QStringLiteral("Zeitraum"), QStringLiteral("Betrag"), QStringLiteral("Dreiecksgeschaeft"),
                QStringLiteral("SonstigeLeistung"), QStringLiteral("LetzterDatensatz")},
               rows);
    return true;
}

// The one return data object of the EU sales list: its period and its tax office.
void statischeDaten(TPipelineMgr* m, TUVAData& d)
{
    // A form without this pipeline is accepted silently: the callers get no result, and the
    // success they report rests on their list lines alone.
    auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("StatischeDaten")));
    if (!p)
        return;
    THausfinanzamt* hf = d.Hausfinanzamt();
    // Just one row is set. von and bis go out as raw period numbers such as 202403, while Zeitraum
    // carries the readable text. Without a tax office the tax number is an empty string.
    p->SetList({QStringLiteral("von"), QStringLiteral("bis"), QStringLiteral("Zeitraum"), QStringLiteral("Steuernummer"),
                QStringLiteral("Nation"), QStringLiteral("UVAQuartal")},
               {{d.von, d.bis, zeitraum(d), hf ? hf->LSteuernummer().trimmed() : QString(), d.NationName(), d.UVAQuartal()}});
}

// The protocol of the EU sales list: every movement its scan takes, as booked, and each by the
// fields of its record.
bool zmProtokollDaten(TPipelineMgr* m, TUVAData& d)
{
    // The cast asks for TObjectPipeline because the rows are served through the callbacks of Bind,
    // not handed over as a finished list.
    auto* p = dynamic_cast<TObjectPipeline*>(m->PipelineByName(QStringLiteral("KontoBewegung")));
    if (!p)
        return false;
    struct TZeile {
        QVariantList werte;
        int32_t id;
    };
    // The rows live on the heap because the callbacks given to Bind hold them after this function
    // has returned; a local vector would be gone by then.
    auto zeilen = std::make_shared<std::vector<TZeile>>();
    // The scan lends each movement by reference, so what the columns need is copied into the row
    // at once. The record ID is kept as well, for reading the remaining fields on demand. A
    // movement whose account is not found gets an empty account number.
    d.ZMBewegungen([&](TKontoBewegung& kb, TNation&, TNation&) {
        TKonto* k = KontoWoPBID(kb.fKonto_ID);
        // A debit booking turns the sign: a net of 100.00 prints as -100.00 when fSollbuchung is
        // set, and as 100.00 otherwise. The sign is applied while the value is still a Currency,
        // before the conversion to double. The order of the values has to follow flach.
        zeilen->push_back({{kb.LBelegdatum().ToDate(), kb.LBelegnummer().trimmed(), k ? k->LKtonr().trimmed() : QString(),
                            kb.LUIDNR().trimmed(), int32_t(kb.fUID_Periode), int(kb.LKU_UID_Lieferart_Nr()),
                            (Currency(kb.fNetto_KB) * int64_t(kb.fSollbuchung ? -1 : 1)).ToDouble()},
                           int32_t(kb.fID)});
    });
    const QStringList flach = {QStringLiteral("Belegdatum"), QStringLiteral("Belegnummer"), QStringLiteral("Ktonr"), QStringLiteral("UIDNR"),
                               QStringLiteral("UID_Periode"), QStringLiteral("Lieferart"), QStringLiteral("Netto")};
    // The protocol's own columns first, then the record's other fields.
    QStringList felder = flach;
    // A record field that shares its name with one of the protocol's columns is left out, so each
    // such name is offered once and stands for the prepared value, for example the trimmed
    // Belegnummer.
    for (const QString& feld : PfadNamen(TKontoBewegung::StaticClass(), QString()))
        if (TObjectPipeline::FieldIndex(flach, feld) < 0)
            felder << feld;
    // Held by shared pointer so that the callback keeps the reader alive and copies of the
    // callback use the same one.
    auto satz = std::make_shared<TPfadSatz<TKontoBewegung>>();
    p->Bind(felder, [zeilen] { return int(zeilen->size()); },
            [zeilen, flach, satz](int rec, const QString& feld) -> QVariant {
                // The range has to be checked before the cast to size_t, where a negative record
                // number would turn into a huge index. A record outside the list yields a null
                // value.
                if (rec < 0 || rec >= int(zeilen->size()))
                    return {};
                const TZeile& z = (*zeilen)[size_t(rec)];
                // The prepared columns are searched first. What is not among them is read from the
                // movement with the row's ID, so such fields come from the record at print time
                // and not from the scan.
                const int i = TObjectPipeline::FieldIndex(flach, feld);
                return i >= 0 ? z.werte.value(i) : satz->Wert(z.id, feld);
            });
    p->SetRecordClass(TKontoBewegung::StaticClass());
    p->SetReadsRecordPaths(true);
    // The static data comes from the same return as the movements, and a form that lacks it still
    // counts as bound.
    statischeDaten(m, d);
    return true;
}

// The reconciliation entries of the computation with their VAT account ("Konto."), VAT detail
// ("UVA_Detail.") and tax office ("Hausfinanzamt.") by their fields, and under each its movements.
bool verprobungDaten(TPipelineMgr* m, TUVABerechnung& b)
{
    // The entries pipeline is the precondition for the rest of this function: without it the
    // movements in UVADetails are not bound either, since needDetailData is given both.
    auto* p = dynamic_cast<TObjectPipeline*>(m->PipelineByName(QStringLiteral("UVAVerprobung")));
    if (!p)
        return false;
    const QString konto = QStringLiteral("Konto."), detail = QStringLiteral("UVA_Detail."), amt = QStringLiteral("Hausfinanzamt.");
    // The two IDs are the link from a printed row to its account and its VAT detail, whose fields
    // are looked up only when the form asks for them.
    struct TZeile {
        QVariantList werte;
        int32_t kontoID, detailID;
    };
    auto zeilen = std::make_shared<std::vector<TZeile>>();
    // The entries are copied in full because the callbacks must not refer to b. None is skipped,
    // so row n of the print is entry n of UVAVerpDaten.
    for (const auto& e : b.UVAVerpDaten)
        zeilen->push_back({{e->UID, e->Mwst_Art, e->Mwst_Periode, e->Ktonr, e->UVA_Detail_Code, e->Mwst_Prozent.ToDouble(),
                            UVAWert(e->SummeNetto).ToDouble(), UVAWert(e->SummeMwst).ToDouble(), e->SummeMwstBerechnet().ToDouble(),
                            e->UVA_Kennzeichen},
                           e->Konto_ID, e->UVA_Detail_ID});
    // These names pair with werte by position. "Konto" and "UVA_Detail" are plain columns holding
    // the account number and the detail's code; the names with a trailing dot are the paths into
    // the records.
    const QStringList flach = {QStringLiteral("UID"), QStringLiteral("Mwst_Art"), QStringLiteral("Mwst_Periode"), QStringLiteral("Konto"),
                               QStringLiteral("UVA_Detail"), QStringLiteral("Mwst_Prozent"), QStringLiteral("SummeNetto"),
                               QStringLiteral("SummeMwst"), QStringLiteral("SummeMwstBerechnet"), QStringLiteral("UVA_Kennzeichen")};
    // The tax office is the return's: its fields are taken now, the print outlives the computation.
    auto amtWerte = std::make_shared<QHash<QString, QVariant>>();
    THausfinanzamt* hf = b.UVARecord().Hausfinanzamt();
    // QHash compares its keys by case, so the names are stored in upper case here and turned to
    // upper case again on lookup. Without a tax office each field is present with a null value.
    for (const QString& feld : PfadNamen(THausfinanzamt::StaticClass(), QString()))
        amtWerte->insert(feld.toUpper(), hf ? PfadWert(TInstance(hf), feld) : QVariant());
    auto kontoSatz = std::make_shared<TPfadSatz<TKonto>>();
    auto detailSatz = std::make_shared<TPfadSatz<TUVADetail>>();
    // The value callback captures by copy, which here means the shared pointers, the name list and
    // the three prefixes. Capturing by reference would leave it pointing at locals of this
    // function.
    p->Bind(flach + PfadNamen(TKonto::StaticClass(), konto) + PfadNamen(TUVADetail::StaticClass(), detail)
                + PfadNamen(THausfinanzamt::StaticClass(), amt),
            [zeilen] { return int(zeilen->size()); },
            [=](int rec, const QString& feld) -> QVariant {
                if (rec < 0 || rec >= int(zeilen->size()))
                    return {};
                const TZeile& z = (*zeilen)[size_t(rec)];
                // The prefix decides the source and is cut off before the lookup: "Konto.Ktonr"
                // becomes "Ktonr", read from the account with the row's kontoID. The dot belongs
                // to the prefix, so the plain column "Konto" fails this test and reaches the
                // search in flach at the end.
                if (feld.startsWith(konto, Qt::CaseInsensitive))
                    return kontoSatz->Wert(z.kontoID, feld.mid(konto.size()));
                if (feld.startsWith(detail, Qt::CaseInsensitive))
                    return detailSatz->Wert(z.detailID, feld.mid(detail.size()));
                if (feld.startsWith(amt, Qt::CaseInsensitive))
                    return amtWerte->value(feld.mid(amt.size()).toUpper());
                const int i = TObjectPipeline::FieldIndex(flach, feld);
                return i < 0 ? QVariant() : z.werte.value(i);
            });
    p->AddPathRoot(konto, TKonto::StaticClass());
    p->AddPathRoot(detail, TUVADetail::StaticClass());
    p->AddPathRoot(amt, THausfinanzamt::StaticClass());
    // The movements are optional. They are set up after p has been bound, and a form without
    // UVADetails still returns true.
    if (auto* details = dynamic_cast<TObjectPipeline*>(m->PipelineByName(QStringLiteral("UVADetails"))))
        b.UVARecord().needDetailData(*details, *p);
    return true;
}

// The EU sales list and the print of its FinanzOnline file.
bool istZMListe(uint16_t id) { return id == UVAListe::kZM || id == UVAListe::kFONZMXML; }

// The lists that print a computed return: the return, its reconciliation, the chamber levy and
// the FinanzOnline file's print.
bool istUVADatenListe(uint16_t id)
{
    // The protocol of the sales list is in neither this group nor istZMListe, so the factory has
    // to test for it by itself in both of its methods.
    return id == UVAListe::kUVA || id == UVAListe::kVerprobung || id == UVAListe::kKammerumlage || id == UVAListe::kFONXML;
}

// The return data as one record: its properties by name, taken now (the print outlives nothing
// of the computation it reads).
std::pair<QStringList, QVariantList> uvaDatensatz(TUVAData& d)
{
    // Amounts reach the form as plain doubles. A date of 0.0 counts as unset and becomes a null
    // value, so it prints empty instead of as a calendar day.
    const auto betrag = [](const TbetragRec* b) { return QVariant(UVAWert(b).ToDouble()); };
    const auto datum = [](TDateTime t) { return t.Value() == 0.0 ? QVariant() : QVariant(t.ToDate()); };
    // Name and value stay together as pairs until the end, so entries can be added in any order.
    // The names are what the form's fields are looked up by; renaming one leaves the fields that
    // use it empty.
    std::vector<std::pair<QString, QVariant>> felder = {
        {QStringLiteral("AkontoSumme"), betrag(d.AkontoSumme())},
        {QStringLiteral("Berichtigte_UVA"), QVariant(d.Berichtigte_UVA)},
        {QStringLiteral("bis"), QVariant(d.bis)},
        {QStringLiteral("isKammerUmlage"), QVariant(d.isKammerUmlage)},
        {QStringLiteral("isZM"), QVariant(d.isZM)},
        {QStringLiteral("Jahreserklaerung"), QVariant(d.Jahreserklaerung)},
        {QStringLiteral("KammerumlageFuerUVA_Anfang"), QVariant(d.KammerumlageFuerUVA_Anfang.ToDouble())},
        {QStringLiteral("KammerumlageFuerUVA"), betrag(d.KammerumlageFuerUVA())},
        {QStringLiteral("KammerumlageFuerUVA_Berechnet"), betrag(d.KammerumlageFuerUVA_Berechnet())},
        {QStringLiteral("KammerumlageFuerUVA_Berechnet_Orig"), QVariant(d.KammerumlageFuerUVA_Berechnet_Orig.ToDouble())},
        {QStringLiteral("KammerumlageFuerUVA_Berechnet_Orig_Anfang"), QVariant(d.KammerumlageFuerUVA_Berechnet_Orig_Anfang.ToDouble())},
        {QStringLiteral("KammerumlageFuerUVA_Befreit"), QVariant(d.KammerumlageFuerUVA_Befreit.ToDouble())},
        {QStringLiteral("MitDetails"), QVariant(d.MitDetails)},
        {QStringLiteral("IstVerprobung"), QVariant(d.IstVerprobung)},
        {QStringLiteral("mitU31"), QVariant(d.mitU31)},
        {QStringLiteral("IstUVA"), QVariant(d.IstUVA)},
        {QStringLiteral("Monatssumme"), QVariant(d.Monatssumme)},
        {QStringLiteral("Nr"), QVariant(d.Nr())},
        {QStringLiteral("NurUmNachbuchungen"), QVariant(d.NurUmNachbuchungen)},
        {QStringLiteral("Probedruck"), QVariant(d.Probedruck)},
        {QStringLiteral("Rueckzahlung"), QVariant(d.Rueckzahlung)},
        {QStringLiteral("RueckzahlungBank"), QVariant(d.RueckzahlungBank)},
        {QStringLiteral("Rueckzahlung_Name"), QVariant(d.Rueckzahlung_Name)},
        {QStringLiteral("RueckzahlungBank_BLZ"), QVariant(d.RueckzahlungBank_BLZ)},
        {QStringLiteral("RueckzahlungBank_Ktonr"), QVariant(d.RueckzahlungBank_Ktonr)},
        {QStringLiteral("RueckzahlungBank_IBAN"), QVariant(d.RueckzahlungBank_IBAN)},
        {QStringLiteral("RueckzahlungBank_BIC"), QVariant(d.RueckzahlungBank_BIC)},
        {QStringLiteral("Rueckzahlungsbetrag"), QVariant(d.Rueckzahlungsbetrag.ToDouble())},
        {QStringLiteral("Umbuchungsbetrag"), QVariant(d.Umbuchungsbetrag.ToDouble())},
        {QStringLiteral("FAGuthaben"), QVariant(d.FAGuthaben.ToDouble())},
        {QStringLiteral("SelbstBemessungCount"), QVariant(d.SelbstBemessungCount())},
        {QStringLiteral("SelbstBemessungSumme"), betrag(d.SelbstBemessungSumme())},
        {QStringLiteral("Stapeldruck"), QVariant(d.Stapeldruck)},
        {QStringLiteral("Summe"), betrag(d.Summe())},
        {QStringLiteral("SummeU"), betrag(d.SummeU())},
        {QStringLiteral("SummeV"), betrag(d.SummeV())},
        {QStringLiteral("Umbuchung"), QVariant(d.Umbuchung)},
        {QStringLiteral("UmbuchungText"), QVariant(d.UmbuchungText)},
        {QStringLiteral("UmbuchungFASTNR_ZU"), QVariant(d.UmbuchungFASTNR_ZU)},
        {QStringLiteral("UVAMonat"), QVariant(d.UVAMonat())},
        {QStringLiteral("UVAQuartal"), QVariant(d.UVAQuartal())},
        {QStringLiteral("von"), QVariant(d.von)},
        {QStringLiteral("WaehrungIE"), QVariant(d.WaehrungIE)},
        {QStringLiteral("ichUebermittleRechnungen"), QVariant(d.ichUebermittleRechnungen)},
        {QStringLiteral("ZMCount"), QVariant(d.ZMCount())},
        {QStringLiteral("UVAModus"), QVariant(d.UVAModus)},
        {QStringLiteral("vonDatum"), datum(d.vonDatum())},
        {QStringLiteral("bisDatum"), datum(d.bisDatum())},
        {QStringLiteral("KammerumlageBenutzerBisDatum"), QVariant(d.KammerumlageBenutzerBisDatum)},
        {QStringLiteral("BelegArchivExterneUIDStattBelegnummerDrucken"), QVariant(d.BelegArchivExterneUIDStattBelegnummerDrucken)},
        {QStringLiteral("BelegArchivPDFMitLinks"), QVariant(d.BelegArchivPDFMitLinks)},
        {QStringLiteral("BelegArchivAktiv"), QVariant(d.BelegArchivAktiv)},
        {QStringLiteral("PlusMinusTrennenBei090"), QVariant(d.PlusMinusTrennenBei090)},
        {QStringLiteral("InEURDrucken"), QVariant(d.InEURDrucken)},
        {QStringLiteral("IstKUNeu"), QVariant(d.IstKUNeu)},
        {QStringLiteral("KUNeuInfo_BisherBezahl"), QVariant(d.KUNeuInfo_BisherBezahl.ToDouble())},
    };
    // The arrays count from 0 and the printed names from 1: element 0 becomes
    // KUNeuInfo_Bemessung_1, element 5 KUNeuInfo_Bemessung_6.
    for (size_t i = 0; i < 6; ++i) {
        const QString n = QString::number(i + 1);
        felder.emplace_back(QStringLiteral("KUNeuInfo_Bemessung_") + n, d.KUNeuInfo_Bemessung[i].ToDouble());
        felder.emplace_back(QStringLiteral("KUNeuInfo_Prozent_") + n, d.KUNeuInfo_Prozent[i].ToDouble());
        felder.emplace_back(QStringLiteral("KUNeuInfo_Betrag_") + n, d.KUNeuInfo_Betrag[i].ToDouble());
    }
    // The self-assessment lines 1 to 6 by their sub-fields; a line beyond the count prints empty.
    for (int i = 0; i < 6; ++i) {
        const QString n = QStringLiteral("SelbstBemessung%1.").arg(i + 1);
        const TSelbstBemDaten* s = i < d.SelbstBemessungCount() ? d.SelbstBemessung(i) : nullptr;
        felder.emplace_back(n + QStringLiteral("Betrag"), s ? betrag(&s->Betrag) : QVariant());
        felder.emplace_back(n + QStringLiteral("Kennzeichen_Short"), s ? QVariant(s->Kennzeichen_Short) : QVariant());
        felder.emplace_back(n + QStringLiteral("Von"), s ? datum(s->Von) : QVariant());
        felder.emplace_back(n + QStringLiteral("Bis"), s ? datum(s->Bis) : QVariant());
        felder.emplace_back(n + QStringLiteral("Text"), s ? QVariant(s->Text()) : QVariant());
    }
    // The own tax office and the office receiving a credit transfer, each by its fields; without
    // one its fields print empty.
    const auto amtFelder = [&](const QString& name, TObject* amt, const TClassInfo* klasse) {
        // The field names come from the class and not from the object, which is why the class is
        // passed separately: the names are needed even when amt is null.
        for (const QString& feld : PfadNamen(klasse, QString()))
            felder.emplace_back(name + u'.' + feld, amt ? PfadWert(TInstance(amt), feld) : QVariant());
    };
    amtFelder(QStringLiteral("Hausfinanzamt"), d.Hausfinanzamt(), THausfinanzamt::StaticClass());
    std::unique_ptr<TFinanzamt> umbuchungFA;
    // An ID of 0 means that no receiving office was chosen, so nothing is read. The ID has to be
    // set before Curr fetches the record, and any status other than 0 afterwards drops the object,
    // so that its fields print empty instead of showing an unfilled record.
    if (d.UmbuchungFA_ID != 0) {
        umbuchungFA = std::make_unique<TFinanzamt>();
        umbuchungFA->GetPB()->SetStatusFilter({4, 9});
        umbuchungFA->SetKeyID(d.UmbuchungFA_ID);
        umbuchungFA->GetPB()->Curr();
        if (umbuchungFA->GetPB()->status() != 0)
            umbuchungFA.reset();
    }
    // The values are taken here, while umbuchungFA still owns the record; it is destroyed when the
    // function returns.
    amtFelder(QStringLiteral("UmbuchungFA"), umbuchungFA.get(), TFinanzamt::StaticClass());
    std::pair<QStringList, QVariantList> r;
    // Splits the pairs into two parallel lists. Entry i of the names belongs to entry i of the
    // values, which both ways of binding in uvaObjektDaten rely on.
    for (auto& [name, wert] : felder) {
        r.first << name;
        r.second << wert;
    }
    return r;
}

// Ignores case, so a form may write "summe" for "Summe". The first match wins, and -1 means the
// name is unknown.
int feldIndex(const QStringList& felder, const QString& feld)
{
    for (int i = 0; i < felder.size(); ++i)
        if (felder[i].compare(feld, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The pipelines "UVA" and "UVA_Seite2" to "UVA_Seite4" of a form print the return data: the
// pages of the return's form each read the same record.
bool uvaObjektDaten(TPipelineMgr* m, TUVAData& d)
{
    bool gebunden = false;
    // The record is built when the first page is found and then reused: a form with "UVA" and
    // "UVA_Seite3" builds it once and binds it twice, and a form with none of the pages skips the
    // work, including the read of the receiving tax office.
    std::optional<std::pair<QStringList, QVariantList>> satz;
    for (const char* name : {"UVA", "UVA_Seite2", "UVA_Seite3", "UVA_Seite4"}) {
        auto* p = dynamic_cast<TObjectPipeline*>(m->PipelineByName(QString::fromLatin1(name)));
        if (!p)
            continue;
        if (!satz)
            satz = uvaDatensatz(d);
        // A list pipeline takes the record as a list of one row. Any other object pipeline gets
        // callbacks that report one record and answer null for a record other than 0 or an unknown
        // name. They hold their own copies of the lists, as satz ends with this function.
        if (auto* liste = dynamic_cast<TObjectListPipeline*>(p))
            liste->SetList(satz->first, {satz->second});
        else
            p->Bind(
                satz->first, [] { return 1; },
                [werte = satz->second, felder = satz->first](int rec, const QString& feld) -> QVariant {
                    const int i = rec == 0 ? feldIndex(felder, feld) : -1;
                    return i >= 0 ? werte.value(i) : QVariant();
                });
        gebunden = true;
    }
    return gebunden;
}

// Works in two steps without state of its own: CreatePipelineMgr lays out empty pipelines by list
// id, and ModifyPipelineMgr fills them from the computation that ListenUVABerechnung() holds at
// that moment. The pipeline names are the only link between the steps and must agree.
class TUVAFabrik : public IPipelineFactory {
public:
    // The manager of a VAT list without a form of its own (the designer's new form): the return
    // data, its reconciliation entries with their movements and the return's further pages,
    // all empty until the print load binds the return being printed.
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t listenId, TObject*) override
    {
        // This test has to come before the one for the return lists, which would turn these ids
        // away with a null pointer.
        if (istZMListe(listenId) || listenId == UVAListe::kZMProtokoll) {
            // The EU sales list's lines, or the movements its scan takes, and its static data;
            // empty until the print load binds the list being printed.
            auto m = TPipelineMgr::CreateDefault(QStringLiteral("KtoBew"));
            const QString daten = listenId == UVAListe::kZMProtokoll ? QStringLiteral("KontoBewegung") : QStringLiteral("ZM_Daten");
            for (const QString& name : {daten, QStringLiteral("StatischeDaten")})
                m->Add<TObjectListPipeline>(name)->SetProp(QStringLiteral("UserName"), name);
            // The unique_ptr gives up ownership here, so the caller receives the manager as a raw
            // pointer and becomes responsible for it.
            return m.release();
        }
        if (!istUVADatenListe(listenId))
            return nullptr;
        auto m = TPipelineMgr::CreateDefault(QStringLiteral("Liste"));
        const auto objekt = [&](const char* name) {
            auto* p = m->Add<TObjectPipeline>(QString::fromLatin1(name));
            p->SetProp(QStringLiteral("UserName"), QString::fromLatin1(name));
            p->SetInstanceClass(QStringLiteral("TUVAData"));
        };
        objekt("UVA");
        // The first string is the name verprobungDaten searches for; the UserName differs from it
        // by an underscore. Changing the first one would leave the entries unbound.
        m->Add<TObjectListPipeline>(QStringLiteral("UVAVerprobung"))->SetProp(QStringLiteral("UserName"), QStringLiteral("UVA_Verprobung"));
        m->Add<TObjectListPipeline>(QStringLiteral("UVADetails"))->SetProp(QStringLiteral("UserName"), QStringLiteral("UVADetails"));
        for (const char* seite : {"UVA_Seite2", "UVA_Seite3", "UVA_Seite4"})
            objekt(seite);
        // The return's data is bound by ModifyPipelineMgr, which every print load calls after this;
        // binding here as well computed the reconciliation entries twice per print.
        return m.release();
    }
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject*) override
    {
        // The computation has to be in place before the print load. When it is null, each branch
        // below is passed over and the result is false, with the pipelines left as they were.
        TUVABerechnung* b = ListenUVABerechnung();
        if (istZMListe(listenId) && b) {
            // The static data is bound first and regardless of the lines; the result depends on
            // zmDaten alone.
            statischeDaten(m, b->UVARecord());
            return zmDaten(m, b->UVARecord());
        }
        if (listenId == UVAListe::kZMProtokoll && b)
            return zmProtokollDaten(m, b->UVARecord());
        if (!b || !istUVADatenListe(listenId))
            return false;
        // Both calls are stored before they are combined. Written as one expression with ||, a
        // successful first call would skip the second and leave the reconciliation entries
        // unbound.
        const bool uva = uvaObjektDaten(m, b->UVARecord());
        const bool verprobung = verprobungDaten(m, *b);
        // CreatePipelineMgr adds no pipeline of this name, so the rows below are built just for a
        // form that brings its own. Otherwise the two bindings above decide the result.
        auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Kennzahlen")));
        if (!p)
            return uva || verprobung;
        const TUVAData& d = b->UVARecord();
        const QString wann = zeitraum(d);
        std::vector<QVariantList> rows;
        struct Art {
            TMwstart art;
            const char* text;
            int vorzeichen;
        };
        int nr = 0;
        // A German return names its lines by the codes of the German form, which the rate decides.
        const bool deutsch = d.Landesregel() == lrDeutschland;
        // Gives the code printed for an item, or 0 when it has no VAT detail. In the German case
        // the periods are reduced to years, 202403 / 100 being 2024, and the code of the base goes
        // before that of the tax, which is used only when the base has none.
        const auto code = [&](const TUmbuchungsDaten& it, TMwstart art) {
            if (!it.UVA_Detail)
                return 0;
            if (!deutsch)
                return int(it.UVA_Detail->fCode);
            const TElsterKz kz = ElsterKzZu(art, it.UVA_Detail->fCode, it.MwstProzent, d.von / 100, d.bis / 100);
            return kz.netto != 0 ? kz.netto : kz.steuer;
        };
        // The order of this list sets the order of the groups and their number. The number rises
        // even when a kind has no items, so Vorsteuer is 2 whether or not a Umsatzsteuer row
        // exists.
        for (const Art& a : {Art {maUmsatzsteuer, "Umsatzsteuer", 1}, Art {maVorsteuer, "Vorsteuer", -1}, Art {maKeine, "Ohne Steuer", 0}}) {
            ++nr;
            for (const auto& it : b->UmbuchungList(ulaAlle, a.art)) {
                // The Steuer column keeps the value as computed and Saldo applies the sign of the
                // kind: 200.00 of Umsatzsteuer and 150.00 of Vorsteuer give 200.00 and -150.00,
                // which add up to 50.00. Items without tax count as 0.
                const Currency steuer = UVAWert(it->MwstBerechnet);
                rows.push_back({nr, QString::fromUtf8(a.text), wann, code(*it, a.art),
                                it->UVA_Detail ? it->UVA_Detail->LBezeichnung().trimmed() : QString(), it->MwstProzent.ToDouble(),
                                UVAWert(it->Basis).ToDouble(), steuer.ToDouble(), (steuer * int64_t(a.vorzeichen)).ToDouble()});
            }
        }
        // The nine names follow the order of the values pushed above. The list is set even when it
        // is empty, and that still counts as bound.
        p->SetList({QStringLiteral("Art"), QStringLiteral("ArtText"), QStringLiteral("Zeitraum"), QStringLiteral("Code"),
                    QStringLiteral("Bezeichnung"), QStringLiteral("Prozent"), QStringLiteral("Bemessung"), QStringLiteral("Steuer"),
                    QStringLiteral("Saldo")},
                   rows);
        return true;
    }
};

// Holds the one factory of this unit. It is returned by reference so that installing and removing
// work on the same pointer.
std::shared_ptr<IPipelineFactory>& uvaFabrik()
{
    // A static inside the function is created on the first call, so it does not depend on the
    // order in which other global objects are initialised.
    static std::shared_ptr<IPipelineFactory> f;
    return f;
}

} // namespace

void UVADruckInstallieren() { PipelineFabrikInstallieren<TUVAFabrik>(uvaFabrik()); }

// Has to pass the same holder that UVADruckInstallieren was given, as that is where the installed
// factory is kept.
void UVADruckEntfernen() { PipelineFabrikEntfernen(uvaFabrik()); }
