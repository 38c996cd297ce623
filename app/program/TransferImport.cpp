#include "app/program/TransferImport.h"

#include "app/program/Programm.h"

#include "app/bookingimport/BuchungsImport.h"
#include "app/exchange/assets/AnlagenImport.h"
#include "app/exchange/masterdata/FibuExImHelper.h"
#include "app/exchange/masterdata/StammdatenPakete.h"
#include "app/exchange/transfer/BuchungsjahrKopie.h"
#include "app/services/FSTDWaitLog.h"
#include "app/services/ProtokollBroadcast.h"
#include "app/journalcheck/JournalKorrektur.h"
#include "app/settlement/JournalKorrektur2.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QFileInfo>

#include <algorithm>

namespace TransferImport {

namespace {

// The ID the first document of the import will get: the journal's last one + 1.
int32_t NaechsteJournalID()
{
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.GetPB()->Last();
    return h.GetPB()->status() == 0 ? int32_t(h.fID) + 1 : 1;
}

// The file the user chose, the proposal in ordner named by the prefix and the client number; a
// name without extension gets endung. Empty when he cancelled.
QString DateiWaehlen(const QString& titel, const QString& filter, const QString& ordner, const QString& praefix, const QString& endung)
{
    const int32_t mandant = FibuInfo && FibuInfo->Mandant() ? int32_t(FibuInfo->Mandant()->fCode) : 0;
    TFileDialogRequest r;
    r.title = titel;
    r.filter = filter;
    r.initialDir = ordner;
    r.fileName = ordner + praefix + QStringLiteral("%1.").arg(mandant, 4, 10, QLatin1Char('0')) + endung;
    if (!UiServices().FileDialog(r) || r.fileName.isEmpty())
        return QString();
    QString datei = r.fileName;
    if (QFileInfo(datei).suffix().isEmpty())
        datei += u'.' + endung;
    return datei;
}

} // namespace

void BuchungenImportieren()
{
    const QString datei = DateiWaehlen(QStringLiteral("Import Bewegungsdaten aus Fibu"),
                                       QStringLiteral("Veltara Fibu Transfer|*.zft|Veltara AfA Transfer|*.zat|Alle Files|*.*"),
                                       ProgImportOrdnerUSR, QStringLiteral("FBBw"), QStringLiteral("zft"));
    if (datei.isEmpty())
        return;
    DateiImportieren(datei);
}

void DateiImportieren(const QString& datei)
{
    const int32_t startID = NaechsteJournalID();
    FSTDWaitLog::MitProtokollAusfuehrenHoeheStufe(QStringLiteral("Import Bewegungsdaten auf Fibu"),
                                                  [&datei] { TBuchungsjahrKopie::ImportBuchungen(datei); });
    // Only the documents just read are checked; older ones were checked when they came in.
    FSTDWaitLog::MitProtokollAusfuehrenHoeheStufe(QStringLiteral("Import Bewegungsdaten Prüfen"), [startID] {
        TJournalKorrektur2 pruefer;
        pruefer.SetStartID(startID);
        pruefer.SetRepairMode(jk2From0To1);
        pruefer.Start();
        // Then the selection after imports, its findings in this protocol.
        TEventBroadcastRecv befunde(TJHMsg::Klasse, 7, [](const TBroadcastNachricht& n) { ProtokollLogMeldung(n.text, ProtokollStufeHoeher); });
        TJournalKorrektur nachImport;
        nachImport.SetOldDBVersion(0);
        nachImport.StarteKorrektur();
    });
}

namespace {

// One entry of the import through an interface: the interface's name (none for the assets), its
// menu caption, the dialog, the remembered option and the file's name for client and year.
struct TEintrag {
    const char16_t* name;
    const char16_t* caption;
    const char16_t* titel;
    const char16_t* filter;
    const char16_t* endung;
    const char16_t* muster;
    bool mitJahr;
    QString (TMandantDivEinstRec::*lesen)() const;
    void (TMandantDivEinstRec::*setzen)(const QString&);
};

const TEintrag& Eintrag(TSchnittstelle s)
{
    static const TEintrag eintraege[] = {
        {u"Veltara VOZI Schnittstelle", u"aus Veltara-&Vozi (AR/ER)...", u"Import Bewegungsdaten aus Veltara-VOZI",
         u"Veltara VOZI Datei|*.zds;*.txt|Veltara Datenaustausch selektiv|*.zds|Text Datei|*.txt;*.csv|Alle|*.*", u"zds",
         u"J%1-%2.zds", true, &TMandantDivEinstRec::LImportPfadVonVozi, &TMandantDivEinstRec::SImportPfadVonVozi},
        {u"Lohn Schnittstelle", u"aus &Lohnverrechnung...", u"Import Bewegungsdaten aus Veltara-Lohn",
         u"Text Datei|*.txt|Veltara Datenaustausch selektiv|*.zds|Alle|*.*", u"txt", u"J%1-%2.txt", true,
         &TMandantDivEinstRec::LImportPfadVonLohn, &TMandantDivEinstRec::SImportPfadVonLohn},
        {u"Veltara Schnittstelle", u"mit &Veltara-Schnittstelle...", u"Import Bewegungsdaten mit Veltara-Schnittstelle",
         u"Text Datei|*.txt|CSV Datei|*.csv|Veltara Datenaustausch selektiv|*.zds|Alle|*.*", u"txt", u"J%1-%2.txt", true,
         &TMandantDivEinstRec::LImportPfadVonVoziTXT, &TMandantDivEinstRec::SImportPfadVonVoziTXT},
        {u"", u"Anlagegüter aus Veltara-Afa...", u"Import Anlagegüter aus Veltara",
         u"Veltara Afa Transfer|*.zat|Text Datei|*.txt;*.csv|Alle|*.*", u"zat", u"FBAf%1.zat", false,
         &TMandantDivEinstRec::LImportPfadVonAfA, &TMandantDivEinstRec::SImportPfadVonAfA},
    };
    return eintraege[int(s)];
}

// Remembered options were written on either system, so both separators end a folder.
bool IstOrdner(const QString& pfad) { return pfad.endsWith(u'/') || pfad.endsWith(u'\\'); }

QString DateiName(const TEintrag& e, int32_t mandant, const TDateTime& bjEnde)
{
    QString n = QString::fromUtf16(e.muster).arg(mandant, 4, 10, QLatin1Char('0'));
    if (e.mitJahr) {
        int jahr = 0, monat = 0, tag = 0;
        bjEnde.DecodeDate(jahr, monat, tag);
        n = n.arg(jahr % 100, 2, 10, QLatin1Char('0'));
    }
    return n;
}

int32_t Mandantennummer() { return FibuInfo && FibuInfo->Mandant() ? int32_t(FibuInfo->Mandant()->fCode) : 0; }

void OptionSpeichern(const TEintrag& e, const QString& wert)
{
    if (!MandantDivEinstellung)
        return;
    BeginTransaction();
    try {
        TMandantDivEinstRec& div = *MandantDivEinstellung;
        div.SetKey();
        div.GetPB()->Curr();
        (div.*e.setzen)(wert);
        div.GetPB()->Update();
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
}

// The file the user picks in the entry's dialog, proposed; empty when he cancelled.
QString DateiAuswaehlen(const TEintrag& e, const QString& vorschlag)
{
    TFileDialogRequest r;
    r.title = QString::fromUtf16(e.titel);
    r.filter = QString::fromUtf16(e.filter);
    r.initialDir = QFileInfo(QString(vorschlag).replace(u'\\', u'/')).path();
    r.fileName = vorschlag;
    if (!UiServices().FileDialog(r) || r.fileName.isEmpty())
        return QString();
    QString datei = r.fileName;
    if (QFileInfo(datei).suffix().isEmpty())
        datei += u'.' + QString::fromUtf16(e.endung);
    return datei;
}

// The rejects of the last import beside the proposal are offered first; otherwise the user picks
// the file, which is remembered. The run's result is shown when it ends.
void BuchungsdateiImportieren(const TEintrag& e, const QString& vorschlag)
{
    QString datei = QString(vorschlag).replace(u'\\', u'/');
    if (!BuchungsImport::PruefeFehlerhaftenImport(datei)) {
        datei = DateiAuswaehlen(e, vorschlag);
        if (datei.isEmpty())
            return;
        OptionSpeichern(e, datei);
    }
    BuchungsImport::ImportiereDateiMitErgebnis(datei, QString::fromUtf16(e.titel));
}

// The merchandise system's movement data: the rejected journal lines of its last package are
// offered first; otherwise the chosen package (its master data, then its journal) or booking file.
void VoziImportieren(const TEintrag& e, const QString& vorschlag)
{
    QString datei = VoziSchnittstellenOrdner() + QStringLiteral("Journal.txt");
    int modus = 1;
    if (!BuchungsImport::PruefeFehlerhaftenImport(datei)) {
        datei = DateiAuswaehlen(e, QString(vorschlag).replace(u'\\', u'/'));
        if (datei.isEmpty())
            return;
        OptionSpeichern(e, datei);
        modus = 0;
    }
    bool fertig = false;
    bool sauber = false;
    FSTDWaitLog::MitProtokollAusfuehrenHoeheStufe(QString::fromUtf16(e.titel), [&] {
        sauber = StammdatenPakete::ImportiereBewegungsdaten(datei, modus);
        fertig = true;
    });
    if (!fertig)
        return;
    const TBuchungsImportLauf& lauf = glbFibuExImHelper().fLetzterJournalLauf;
    QString text = QStringLiteral("Import beendet: %1 Belege gebucht").arg(lauf.GebuchteBelege);
    if (glbFibuExImHelper().fStammdatenAbgelehnt)
        text = QStringLiteral("Import beendet: Die Bewegungsdaten wurden aufgrund eines Fehlers in den Stammdaten nicht importiert, "
                              "die Datei bleibt unverändert");
    else if (!sauber)
        text += QStringLiteral(", %1 Belege (%2 Zeilen) nicht importiert: siehe Ordner \"Fehlerhaft\"").arg(lauf.Fehler).arg(lauf.AbgelehnteZeilen);
    UiServices().MessageDlg(text + u'.', sauber ? mtInformation : mtWarning, mbOKOnly, 0);
}

} // namespace

QString Option(TSchnittstelle s) { return MandantDivEinstellung ? (MandantDivEinstellung->*Eintrag(s).lesen)() : QString(); }

QString OptionsVorschlag(TSchnittstelle s, int32_t mandant, const TDateTime& bjEnde, const QString& voziOption)
{
    const TEintrag& e = Eintrag(s);
    if (s == TSchnittstelle::Afa)
        return ProgExportOrdner + DateiName(e, mandant, bjEnde);
    if (s == TSchnittstelle::Lohn && !voziOption.isEmpty()) {
        // a remembered folder stays a folder: it must not become a file named ".txt"
        if (IstOrdner(voziOption))
            return voziOption;
        const qsizetype trenner = std::max(voziOption.lastIndexOf(u'/'), voziOption.lastIndexOf(u'\\'));
        const qsizetype punkt = voziOption.lastIndexOf(u'.');
        return (punkt > trenner ? voziOption.left(punkt) : voziOption) + QStringLiteral(".txt");
    }
    return ProgImportOrdnerUSR + DateiName(e, mandant, bjEnde);
}

QString DateiVorschlag(TSchnittstelle s, const QString& option, int32_t mandant, const TDateTime& bjEnde)
{
    return IstOrdner(option) ? option + DateiName(Eintrag(s), mandant, bjEnde) : option;
}

void SchnittstelleImportieren(TSchnittstelle s)
{
    const TEintrag& e = Eintrag(s);
    const int32_t mandant = Mandantennummer();
    const TDateTime bjEnde = AktBuchungsJahr ? AktBuchungsJahr->LBis_Datum() : TDateTime();
    QString option = Option(s);
    if (option.isEmpty()) {
        option = OptionsVorschlag(s, mandant, bjEnde, Option(TSchnittstelle::Vozi));
        OptionSpeichern(e, option);
    }
    if (s == TSchnittstelle::Veltara) {
        BuchungsdateiImportieren(e, DateiVorschlag(s, option, mandant, bjEnde));
        return;
    }
    if (s == TSchnittstelle::Vozi) {
        VoziImportieren(e, DateiVorschlag(s, option, mandant, bjEnde));
        return;
    }
    if (s != TSchnittstelle::Afa) {
        // The payroll files come in their own formats, which come later.
        const QString caption = QString::fromUtf16(e.caption).remove(u'&');
        UiServices().MessageDlg(Programm::NichtVerfuegbarText(u'"' + caption + u'"'), mtInformation, mbOKOnly, 0);
        return;
    }
    // The fixed-asset file is read all or none and leaves no rejected records to import again.
    const QString datei = DateiAuswaehlen(e, DateiVorschlag(s, option, mandant, bjEnde));
    if (datei.isEmpty())
        return;
    OptionSpeichern(e, datei);
    // A transfer file of the fixed-asset program is read whole; a text file in the standard
    // formats goes through the fixed-asset import's two readings (deleted when clean).
    if (QFileInfo(datei).suffix().compare(u"zat", Qt::CaseInsensitive) != 0) {
        FSTDWaitLog::MitProtokollAusfuehrenHoeheStufe(QString::fromUtf16(e.titel), [&datei] { ImportiereAnlagendaten(datei, true); });
        return;
    }
    FSTDWaitLog::MitProtokollAusfuehrenHoeheStufe(QStringLiteral("Import Bewegungsdaten auf Fibu"),
                                                  [&datei] { TBuchungsjahrKopie::ImportBuchungen(datei); });
}

} // namespace TransferImport
