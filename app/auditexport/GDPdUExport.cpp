/*
 * Writes the tables of an audit medium into a dated folder and describes them in INDEX.XML. Start
 * prepares the folder, then hands one in-memory XML writer to each active item in configuration
 * order. An item either exports rows through a stored definition, describing them first, or prints
 * a list to a text file and derives the description from its header line. Items keep the path they
 * wrote in ZielDatei, which a later append item needs, so a target must stand ahead of the item
 * appended to it. The index reaches the disk after the last table, so a run that fails in a table
 * leaves no INDEX.XML.
 */
#include "app/auditexport/GDPdUExport.h"

#include "app/accountingreports/ExportDefinitionZEX.h"
#include "app/accountingreports/FExportB.h"
#include "app/printing/ListenDruck.h"
#include "app/printing/ListenDaten.h"
#include "app/printing/StapelDruck.h"

#include "base/forms/WaitProxy.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/records/MkDBAPIW.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccSchema.h"
#include "base/schema/MkExport.h"
#include "base/values/SysFormat.h"
#include "base/values/Values.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlExport.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/services/ListenIDs.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QXmlStreamWriter>

namespace {

// The extension of a definition's file name with its dot; a spreadsheet name or none gives
// ".txt", since the medium holds text only.
QString endungAus(const QString& dateiname)
{
    // Takes what follows the last dot, so "liste.csv" gives ".csv" and "liste" gives ".txt".
    const QString s = QFileInfo(dateiname.trimmed()).suffix();
    if (s.isEmpty() || FExportB::IstTabellenDatei(dateiname))
        return QStringLiteral(".txt");
    return u'.' + s;
}

void element(QXmlStreamWriter& w, const char* name, const QString& text) { w.writeTextElement(QString::fromLatin1(name), text); }

// The result points to the caller's own d, so d has to outlive its use. Null means that neither
// the standard nor the client's definition with this code was found.
TBaseExport* leseDefinition(TExport& d, int32_t code)
{
    d.GetPB()->SetStatusFilter({4, 9});
    // The standard definitions delivered with the program first, then the client's own.
    for (bool standard : {true, false}) {
        // The standard flag is part of the key, so the key is set anew for the second pass.
        d.SetKeyCode(standard, code);
        d.GetPB()->Get(5);
        if (d.GetPB()->status() == 0)
            return &d;
    }
    return nullptr;
}

// The description promises "," before the decimals and "." between the thousands whatever the
// user's regional settings are; the medium's rows are written under exactly those.
class TMediumFormat {
public:
    // Keeps the complete previous settings before changing a few of them, so the destructor can
    // put everything back, also when an exception ends the export.
    TMediumFormat() : vorher(FormatSettings())
    {
        TFormatSettings medium = vorher;
        medium.DecimalSeparator = medium.CurrencyDecimalSeparator = u',';
        medium.ThousandSeparator = u'.';
        medium.ShortDateFormat = QStringLiteral("DD.MM.YYYY");
        medium.DateSeparator = u'.';
        SetFormatSettings(medium);
    }
    ~TMediumFormat() { SetFormatSettings(vorher); }
    TMediumFormat(const TMediumFormat&) = delete;
    TMediumFormat& operator=(const TMediumFormat&) = delete;

private:
    const TFormatSettings vorher;
};

// While a table's rows are written, consecutive movements of one voucher show the voucher's
// number read once: the hook answers from the last header as long as no transaction began or
// ended since (the engine's snapshot id) and none is open, else it reads again.
class TBelegnummerMerker {
public:
    // Replaces the global hook for the lifetime of this object. The lambda holds this, so the
    // object must stay where it is and must not be copied.
    TBelegnummerMerker() : vorher(JournalBelegnummerAnzeige)
    {
        // Without an installed hook there is nothing to cache, and the global stays empty.
        if (!vorher)
            return;
        JournalBelegnummerAnzeige = [this](int32_t kopf) {
            // An open transaction bypasses the cache in both directions: the number is neither
            // taken from it nor stored in it.
            if (TransactionActive())
                return vorher(kopf);
            const int stand = GetSnapshotID();
            // gemerkt covers the first call, when kopf 0 and snapshot 0 would otherwise match the
            // initial values and return an empty text. With an unchanged snapshot the headers 7,
            // 7, 8, 7 cause three reads, as one header is remembered at a time.
            if (!gemerkt || kopf != fKopf || stand != fStand) {
                // The text is read before the key fields change. If the hook throws, the old text
                // still belongs to the old header and snapshot.
                fText = vorher(kopf);
                fKopf = kopf;
                fStand = stand;
                gemerkt = true;
            }
            return fText;
        };
    }
    ~TBelegnummerMerker() { JournalBelegnummerAnzeige = vorher; }
    TBelegnummerMerker(const TBelegnummerMerker&) = delete;
    TBelegnummerMerker& operator=(const TBelegnummerMerker&) = delete;

private:
    const std::function<QString(int32_t)> vorher;
    bool gemerkt = false;
    int32_t fKopf = 0;
    int fStand = 0;
    QString fText;
};

// The client's form of exactly the list and code, else the program's own: the table's columns
// are those of that form, so a form of another code cannot stand in.
std::unique_ptr<TFormular> exportFormular(uint16_t listenId, int32_t code)
{
    // The code is compared again because the search result is not taken as an exact match; a form
    // with another code is dropped here and the standard form used.
    if (std::unique_ptr<TFormular> f = ListenDruck::SucheFormular(int16_t(listenId), 0, code); f && f->fCode == code)
        return f;
    return ListenDruck::StandardFormular(listenId, code);
}

} // namespace

// Prefers the installation folder and falls back to the program's folder if the file exists just
// there. If it exists in neither, the installation path is returned, so callers must test for the
// file and can name that path in their message.
QString InstallationsDatei(const QString& name)
{
    const QString installiert = QDir(ProgOrdnerINST.isEmpty() ? ProgBasisOrdnerINST : ProgOrdnerINST).absoluteFilePath(name);
    const QString beimProgramm = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(name);
    if (!QFileInfo(installiert).isFile() && QFileInfo(beimProgramm).isFile())
        return beimProgramm;
    return installiert;
}

// ---------------------------------------------------------------------------------------------

TGDPdUExport& TGDPdUExportConfigItem::Export() const { return *FConfig->Export(); }

void TGDPdUExportConfigItem::Info(const QString& text) const { Export().DoInfo(text); }

// Both sides are wrapped in commas so that whole names match: "Konto" is found in "Konto,Datum"
// but not in "KontoNr,Datum". The comparison is case-sensitive, and a blank after a comma counts
// as part of the name.
bool TGDPdUExportConfigItem::IstInListe(const QString& liste, const QString& name)
{
    return (u',' + liste + u',').contains(u',' + name + u',');
}

// The lists are asked in a fixed order and the first hit decides, so a name in both TextFelder and
// BetragFelder is text. On false just the name has been set, and the caller has to choose the
// type.
bool TGDPdUExportConfigItem::SpalteAusListen(const QString& name, TGDPdUSpalte& s) const
{
    s.Name = name;
    if (IstInListe(TextFelder, name)) {
        s.Typ = TGDPdUSpalte::stText;
    } else if (IstInListe(BetragFelder, name)) {
        s.Typ = TGDPdUSpalte::stZahl;
        s.Nachkommastellen = 2;
    } else if (IstInListe(IntegerFelder, name)) {
        s.Typ = TGDPdUSpalte::stZahl;
        s.Nachkommastellen = 0;
    } else if (IstInListe(DatumsFelder, name)) {
        s.Typ = TGDPdUSpalte::stDatum;
        s.Datumsformat = QStringLiteral("DD.MM.YYYY");
    } else if (IstInListe(DatumsFelder, u'~' + name)) {
        // A tilde in front of a list entry selects the year-first format: "~Datum" matches the
        // column "Datum" and describes it as YYYY.MM.DD. An entry without the tilde wins if both
        // are present.
        s.Typ = TGDPdUSpalte::stDatum;
        s.Datumsformat = QStringLiteral("YYYY.MM.DD");
    } else {
        return false;
    }
    return true;
}

// The date pattern used for both ends of the period must agree with the Format element written
// after them.
void TGDPdUExportConfigItem::SchreibeValidity(QXmlStreamWriter& w) const
{
    w.writeStartElement(QStringLiteral("Validity"));
    w.writeStartElement(QStringLiteral("Range"));
    element(w, "From", Export().Datum_Von.toString(QStringLiteral("yyyyMMdd")));
    element(w, "To", Export().Datum_Bis.toString(QStringLiteral("yyyyMMdd")));
    w.writeEndElement();
    element(w, "Format", QStringLiteral("YYYYMMDD"));
    w.writeEndElement();
}

// Needs an open VariableLength element, since the columns and the foreign keys become its
// children.
void TGDPdUExportConfigItem::SchreibeSpalten(QXmlStreamWriter& w, const std::vector<TGDPdUSpalte>& spalten) const
{
    // Two passes put the key columns ahead of the others, each group in the order of the file.
    // With columns A, B, C and the key A the description reads A, B, C, so a layout with its key
    // in front keeps its order.
    for (bool schluessel : {true, false}) {
        for (const TGDPdUSpalte& s : spalten) {
            if (IstInListe(PrimaryKey_FeldNamen, s.Name) != schluessel)
                continue;
            w.writeStartElement(schluessel ? QStringLiteral("VariablePrimaryKey") : QStringLiteral("VariableColumn"));
            element(w, "Name", s.Name);
            switch (s.Typ) {
            case TGDPdUSpalte::stText:
                w.writeEmptyElement(QStringLiteral("AlphaNumeric"));
                break;
            case TGDPdUSpalte::stZahl:
                w.writeStartElement(QStringLiteral("Numeric"));
                element(w, "Accuracy", QString::number(s.Nachkommastellen));
                w.writeEndElement();
                break;
            case TGDPdUSpalte::stDatum:
                w.writeStartElement(QStringLiteral("Date"));
                element(w, "Format", s.Datumsformat);
                w.writeEndElement();
                break;
            }
            w.writeEndElement();
        }
    }
    AddReferenzen(w);
}

// Fails the whole run if a referenced name is not in the configuration. The target also supplies
// its key names for the log line.
void TGDPdUExportConfigItem::AddReferenzen(QXmlStreamWriter& w) const
{
    for (const TGDPdUExportRefItem& r : Referenzen) {
        TGDPdUExportConfigItem* ziel = FConfig->GetItemByTabellenName(r.RefTableName);
        // A key pointing into no table of the medium would describe nothing an auditor can join.
        if (!ziel)
            throw EGDPdUExport(QStringLiteral("Die Tabelle \"%1\" verweist auf die Tabelle \"%2\", die nicht exportiert wird.")
                                   .arg(TabellenName, r.RefTableName));
        Info(QStringLiteral("Referenz: von ") + TabellenName + u'.' + r.FeldNamen + QStringLiteral(" nach ") + r.RefTableName + u'.'
             + ziel->PrimaryKey_FeldNamen);
        w.writeStartElement(QStringLiteral("ForeignKey"));
        // A key over several fields becomes one ForeignKey: "Konto,Jahr" writes two Name elements
        // and then a single References.
        for (const QString& n : r.FeldNamen.split(u','))
            element(w, "Name", n);
        element(w, "References", r.RefTableName);
        w.writeEndElement();
    }
}

// ---------------------------------------------------------------------------------------------

void TGDPdUExportConfigItem_DefaultExport::UpdateFilter(TExportMgr& mgr)
{
    // Without a handler the filter stays as the definition loaded it. Subclasses can override this
    // method to set their own period.
    if (OnUpdateFilter)
        OnUpdateFilter(mgr);
}

// Describes the table first and writes its rows afterwards. The description goes to a buffer in
// memory, so an exception in either step leaves no half-written index behind.
void TGDPdUExportConfigItem_DefaultExport::AddToMedia(QXmlStreamWriter& media)
{
    Info(QStringLiteral("Starte Export Tabelle: ") + TabellenName);
    Info(QStringLiteral("Std. Export: ") + QString::number(Export_Code));
    // Owns the record that definition points to and therefore has to live until the end of the
    // method.
    TExport gelesen;
    TBaseExport* definition = leseDefinition(gelesen, Export_Code);
    if (!definition) {
        Info(QStringLiteral("Export nicht gefunden!"));
        // A table without its description is no valid medium: the run stops before INDEX.XML.
        throw EGDPdUExport(QStringLiteral("Die Exportdefinition %1 für die Tabelle \"%2\" fehlt.").arg(Export_Code).arg(TabellenName));
    }
    if (definition->LArt_Nr() != eaText)
        throw EGDPdUExport(QStringLiteral("Die Exportdefinition %1 für die Tabelle \"%2\" ist keine Text-Definition.")
                               .arg(Export_Code)
                               .arg(TabellenName));
    Info(QStringLiteral("Bezeichnung: ") + definition->LBezeichnung().trimmed());
    // The definition contributes just the extension; the base name is the table's. A table
    // "Konten" with the file name "liste.csv" is written as "Konten.csv".
    const QString url = TabellenName + endungAus(definition->LDateiname());
    // An item without a table of its own skips the description, but its rows are still exported
    // below.
    if (EigeneTabelle())
        FillTable(media, *definition, url);
    // Set before the export, because an append item later finds its target's file through this
    // field.
    ZielDatei = Export().GetZielordnerEff() + url;
    Info(QStringLiteral("Datei: ") + ZielDatei);
    ExportDatei(*definition, ZielDatei);
    Info(QStringLiteral("Tabellen-Export erfolgreich"));
}

void TGDPdUExportConfigItem_DefaultExport::FillTable(QXmlStreamWriter& w, TBaseExport& definition, const QString& url)
{
    // Loaded here for the layout alone: separator, quotes, header line and fields. The export of
    // the rows works from the definition again.
    std::unique_ptr<TExportMgr> mgr = FExportD::LadeExportMgr(definition);
    w.writeStartElement(QStringLiteral("Table"));
    element(w, "URL", url);
    element(w, "Name", TabellenName);
    element(w, "Description", definition.LBezeichnung().trimmed());
    SchreibeValidity(w);
    element(w, "DecimalSymbol", QStringLiteral(","));
    element(w, "DigitGroupingSymbol", QStringLiteral("."));
    if (mgr->colNames) {
        w.writeStartElement(QStringLiteral("Range"));
        element(w, "From", QStringLiteral("2"));
        w.writeEndElement();
    }
    // A fixed-width layout has no description here; such a definition cannot serve the medium.
    if (mgr->fixed)
        throw EGDPdUExport(QStringLiteral("Die Exportdefinition %1 schreibt feste Längen; das Medium verlangt Trennzeichen.").arg(Export_Code));
    std::vector<TGDPdUSpalte> spalten;
    for (int i = 0; i < mgr->fields.Count(); ++i) {
        TExportField* f = mgr->fields.Items(i);
        TGDPdUSpalte s;
        // The configured lists take precedence over the field's value class, which is consulted
        // just for names found in none of them.
        if (!SpalteAusListen(f->name, s)) {
            const TValueClass vc = f->ValueClass();
            // Enums are tested ahead of ordinals, so a class that is both is described as text. A
            // field without a value class is text as well.
            if (!vc || vc->InheritsFrom(TValueEnum::StaticClass()) || vc->InheritsFrom(TValueText::StaticClass())) {
                s.Typ = TGDPdUSpalte::stText;
            } else if (vc->InheritsFrom(TValueOrd::StaticClass())) {
                s.Typ = TGDPdUSpalte::stZahl;
                s.Nachkommastellen = 0;
            } else if (vc->InheritsFrom(TValueCurrency::StaticClass()) || vc->InheritsFrom(TValueFloat::StaticClass())) {
                // Float fields are described with two decimals like currency; a field needing none
                // has to be named in IntegerFelder.
                s.Typ = TGDPdUSpalte::stZahl;
                s.Nachkommastellen = 2;
            } else if (vc->InheritsFrom(TValueDate::StaticClass())) {
                // A calendar date writes as the process's short date, day first.
                s.Typ = TGDPdUSpalte::stDatum;
                s.Datumsformat = QStringLiteral("DD.MM.YYYY");
            } else {
                s.Typ = TGDPdUSpalte::stText;
            }
        }
        spalten.push_back(s);
    }
    w.writeStartElement(QStringLiteral("VariableLength"));
    element(w, "ColumnDelimiter", QString(mgr->seperator));
    if (mgr->inQuotes)
        element(w, "TextEncapsulator", QStringLiteral("\""));
    // Called before VariableLength is closed, as it also writes the foreign keys into that
    // element.
    SchreibeSpalten(w, spalten);
    w.writeEndElement(); // VariableLength
    w.writeEndElement(); // Table
}

void TGDPdUExportConfigItem_DefaultExport::ExportDatei(TBaseExport& definition, const QString& datei)
{
    WaitSetStaticText(QStringLiteral("Export"));
    // Both helpers must be named locals: they take effect for the whole export and undo their
    // changes on leaving the method, whatever the outcome.
    const TMediumFormat format;
    const TBelegnummerMerker belegnummern;
    const QString geschrieben = FExportB::DatenExport(definition, datei, [this](TExportMgr& mgr) {
        UpdateFilter(mgr);
        // Set after the filter update, so the text output holds whatever the filter did to the
        // manager.
        mgr.ExcelExport = false;
    });
    // An empty name means that nothing was written. EAbort ends the run, and Start passes it on
    // without logging it as an error.
    if (geschrieben.isEmpty())
        throw EAbort();
}

// Differs from the base in the log line; the appending itself happens in the overridden
// ExportDatei, which the base method calls.
void TGDPdUExportConfigItem_DefaultExport_AddToFile::AddToMedia(QXmlStreamWriter& media)
{
    Info(QStringLiteral("Hinzufügen zu Tabelle ") + TabellenName);
    TGDPdUExportConfigItem_DefaultExport::AddToMedia(media);
}

// Exports to a file of its own first and then moves the rows to the end of the target's file. Both
// definitions need the same columns in the same order, because the target's description covers the
// appended rows too.
void TGDPdUExportConfigItem_DefaultExport_AddToFile::ExportDatei(TBaseExport& definition, const QString& datei)
{
    // The target must have written its file earlier in this run; else the rows would go nowhere.
    TGDPdUExportConfigItem* ziel = FConfig->GetItemByTabellenName(AddToTabellenName);
    if (!ziel || ziel == this || ziel->ZielDatei.isEmpty() || !QFileInfo(ziel->ZielDatei).isFile())
        throw EGDPdUExport(QStringLiteral("Die Tabelle \"%1\", an die \"%2\" angehängt wird, wurde vorher nicht exportiert.")
                               .arg(AddToTabellenName, TabellenName));
    TGDPdUExportConfigItem_DefaultExport::ExportDatei(definition, datei);
    // The item's own file is removed on success and on failure alike. The guard is declared before
    // the two QFile objects, so they are destroyed and closed first; Windows would refuse to
    // delete a file still open.
    auto weg = qScopeGuard([&] { QFile::remove(datei); });
    QFile eigene(datei);
    QFile an(ziel->ZielDatei);
    if (!eigene.open(QIODevice::ReadOnly) || !an.open(QIODevice::WriteOnly | QIODevice::Append))
        throw EGDPdUExport(QStringLiteral("Die Datei %1 kann nicht an %2 angehängt werden.").arg(datei, ziel->ZielDatei));
    QByteArray inhalt = eigene.readAll();
    // The appended rows carry no header line of their own: the target's describes them.
    if (std::unique_ptr<TExportMgr> mgr = FExportD::LadeExportMgr(definition); mgr->colNames) {
        // Cuts through the first line feed: "Konto;Saldo\n1000;5\n" leaves "1000;5\n". Content
        // without a line feed is a bare header and appends nothing.
        const qsizetype ende = inhalt.indexOf('\n');
        inhalt = ende < 0 ? QByteArray() : inhalt.mid(ende + 1);
    }
    // A short write also counts as failure, since the target would then end in an incomplete row.
    if (an.write(inhalt) != inhalt.size())
        throw EGDPdUExport(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(ziel->ZielDatei));
}

// ---------------------------------------------------------------------------------------------

void TGDPdUExportConfigItem_PrintExport::AddToMedia(QXmlStreamWriter& media)
{
    // Works in the opposite order to the definition export: the list is printed first, because its
    // columns become known from the header line of the finished file.
    Info(QStringLiteral("Starte Export Tabelle: ") + TabellenName);
    Info(QStringLiteral("Std. Druck: ") + QString::number(Report_Code));
    std::unique_ptr<TFormular> formular = exportFormular(ListenID, Report_Code);
    // A missing form is logged and the table skipped, whereas a missing export definition stops
    // the run.
    if (!formular) {
        Info(QStringLiteral("Export nicht gefunden!"));
        return;
    }
    QString titel;
    ListenBezeichnung(ListenID, titel);
    Info(QStringLiteral("Bezeichnung: ") + titel);
    const QString datei = Export().GetZielordnerEff() + TabellenName + QStringLiteral(".txt");
    Info(QStringLiteral("Datei: ") + datei);
    WaitSetStaticText(QStringLiteral("Export"));
    ListenDruck::TStapelDruckMgr stapel;
    stapel.VorbereitenOhneDlg(formular.get(), ListenID, false, dmDatei, 1);
    stapel.DI()->Dokumentname = TabellenName;
    ZielDatei = datei;
    stapel.DI()->Dateiname = ZielDatei;
    stapel.DI()->Dateiformat = dfText;
    stapel.DI()->Dateianzeigen = false;
    {
        // Registered before VorDruck, so NachDruck runs even if VorDruck throws halfway; it must
        // therefore cope with options that were not fully set. The medium's format, declared
        // later, is already restored when it runs.
        auto nach = qScopeGuard([this] { NachDruck(); });
        VorDruck();
        const TMediumFormat format;
        stapel.Ausfuehren(nullptr, nullptr, 1);
    }
    // A print that leaves no file is taken as a list without data, and the table then gets no
    // entry in the index.
    if (QFileInfo(ZielDatei).isFile()) {
        FillTableAusDatei(media, ZielDatei);
        Info(QStringLiteral("Tabellen-Export erfolgreich"));
    } else {
        Info(QStringLiteral("Tabellen-Export erfolgreich (keine Daten vorhanden)"));
    }
}

// Expects a tab-separated text file whose first line names the columns.
void TGDPdUExportConfigItem_PrintExport::FillTableAusDatei(QXmlStreamWriter& w, const QString& datei)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        throw EGDPdUExport(QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(datei));
    QByteArray kopf = f.readLine();
    // readLine keeps the line ending. A carriage return left in place would become part of the
    // last column's name, which would then match none of the configured lists.
    while (kopf.endsWith('\n') || kopf.endsWith('\r'))
        kopf.chop(1);
    const QString url = QFileInfo(datei).fileName();
    w.writeStartElement(QStringLiteral("Table"));
    element(w, "URL", url);
    // Removes just the last extension, so a table name containing a dot survives: "OP.Kunden.txt"
    // gives "OP.Kunden".
    element(w, "Name", QFileInfo(url).completeBaseName());
    SchreibeValidity(w);
    element(w, "DecimalSymbol", QStringLiteral(","));
    element(w, "DigitGroupingSymbol", QStringLiteral("."));
    w.writeStartElement(QStringLiteral("Range"));
    element(w, "From", QStringLiteral("2"));
    w.writeEndElement();
    std::vector<TGDPdUSpalte> spalten;
    // The text device writes its lines in the ANSI code page.
    for (const QString& zelle : AnsiToStr(kopf).split(u'\t')) {
        TGDPdUSpalte s;
        // Header cells are text values.
        if (!SpalteAusListen(zelle, s))
            s.Typ = TGDPdUSpalte::stText;
        spalten.push_back(s);
    }
    w.writeStartElement(QStringLiteral("VariableLength"));
    element(w, "ColumnDelimiter", QStringLiteral("\t"));
    SchreibeSpalten(w, spalten);
    w.writeEndElement();
    w.writeEndElement();
}

// ---------------------------------------------------------------------------------------------

TGDPdUExportConfigItem* TGDPdUExportConfig::GetItemByTabellenName(const QString& name) const
{
    // Returns the first item with exactly this name, or null. Aktiv plays no part, so a hit does
    // not prove that the table was written. The item stays owned by the configuration.
    for (const auto& i : FTabellen)
        if (i->TabellenName == name)
            return i.get();
    return nullptr;
}

TGDPdUExport::TGDPdUExport() = default;
TGDPdUExport::~TGDPdUExport() = default;

void TGDPdUExport::SetZielOrdner(const QString& ordner)
{
    FZielOrdner = ordner;
    // The trailing slash lets the dated folder be appended directly: "/daten" becomes "/daten/".
    // An empty folder stays empty, which makes the target relative to the working directory
    // instead of the root.
    if (!FZielOrdner.isEmpty() && !FZielOrdner.endsWith(u'/'))
        FZielOrdner += u'/';
}

// The day names the folder, for example "GDPdU_20241231/" for 31 December 2024, so a second run on
// the same day meets the folder of the first. A valid Heute replaces the system date.
QString TGDPdUExport::GetZielordnerEff() const
{
    const QDate tag = Heute.isValid() ? Heute : QDate::currentDate();
    return FZielOrdner + QStringLiteral("GDPdU_") + tag.toString(QStringLiteral("yyyyMMdd")) + u'/';
}

void TGDPdUExport::DoInfo(const QString& info) const
{
    // Without a listener the message is dropped; the export does not depend on one.
    if (OnInfo)
        OnInfo(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) + QStringLiteral(": ") + info);
}

// Adds the document type after the XML declaration, or at the very front if there is none, and
// turns raw tabs into character references.
QByteArray TGDPdUExport::IndexMitDoctype(const QByteArray& gespeichert)
{
    QByteArray aus;
    aus.reserve(gespeichert.size() + 64);
    const qsizetype ende = gespeichert.indexOf('>');
    qsizetype ab = 0;
    if (ende >= 0 && gespeichert.startsWith("<?xml")) {
        aus += gespeichert.left(ende + 1);
        ab = ende + 1;
    }
    aus += "<!DOCTYPE DataSet SYSTEM \"";
    aus += kGDPdUDtd;
    aus += "\">";
    // A tab as column delimiter becomes "&#9;", so it stays visible and is not lost as plain white
    // space. Every tab after the declaration is replaced, which is why the writer must indent with
    // spaces.
    for (qsizetype i = ab; i < gespeichert.size(); ++i) {
        if (gespeichert[i] == '\t')
            aus += "&#9;";
        else
            aus += gespeichert[i];
    }
    return aus;
}

QString TGDPdUExport::Start()
{
    DoInfo(QStringLiteral("Starte Export"));
    // cleanPath drops the trailing slash. Appending "_bak" below then names a sibling folder and
    // not a child of the target.
    const QString ziel = QDir::cleanPath(GetZielordnerEff());
    DoInfo(QStringLiteral("Zielordner: ") + ziel);
    // The DTD goes onto every medium; without it the description cannot be checked, so the run
    // refuses before it writes anything.
    const QString dtdQuelle = InstallationsDatei(QString::fromLatin1(kGDPdUDtd));
    if (!QFileInfo(dtdQuelle).isFile()) {
        DoInfo(QStringLiteral("Datei ") + dtdQuelle + QStringLiteral(" fehlt!!"));
        throw EGDPdUExport(QStringLiteral("Die Datei %1 fehlt. Ohne sie kann kein Datenträger erstellt werden.").arg(dtdQuelle));
    }
    if (QFileInfo::exists(ziel)) {
        DoInfo(QStringLiteral("Zielordner existiert und wird gelöscht"));
        const QString bak = ziel + QStringLiteral("_bak");
        // The old backup has to go first, since the rename does not replace an existing folder.
        // One earlier medium is thus kept; a third run on the same day discards the first.
        if (QFileInfo::exists(bak) && !QDir(bak).removeRecursively())
            throw EGDPdUExport(QStringLiteral("Der Ordner %1 kann nicht entfernt werden.").arg(bak));
        if (!QDir().rename(ziel, bak))
            throw EGDPdUExport(QStringLiteral("Der Ordner %1 kann nicht in %2 umbenannt werden.").arg(ziel, bak));
    } else {
        DoInfo(QStringLiteral("Zielordner wird erstellt"));
    }
    if (!QDir().mkpath(ziel))
        throw EGDPdUExport(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(ziel));
    // Every table of the medium from one state of the books, read without a lock per statement.
    const TEngineReadScope einSchnappschuss;

    // Collects the index in memory while the tables write their files directly into the target
    // folder.
    QBuffer puffer;
    puffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter w(&puffer);
    w.setAutoFormatting(true);
    // A positive value indents with spaces; a negative one would use tabs, which IndexMitDoctype
    // would turn into character references between the elements.
    w.setAutoFormattingIndent(2);
    w.writeStartDocument(QStringLiteral("1.0"));
    w.writeStartElement(QStringLiteral("DataSet"));
    element(w, "Version", QStringLiteral("1.0"));
    w.writeStartElement(QStringLiteral("DataSupplier"));
    QStringList namen;
    QString ort;
    if (firmenStamm) {
        // Blank name parts are left out so that the join yields single spaces: "Muster", "" and
        // "GmbH" become "Muster GmbH".
        for (const QString& n : {firmenStamm->LName_1(), firmenStamm->LName_2(), firmenStamm->LName_3()})
            if (!n.trimmed().isEmpty())
                namen << n.trimmed();
        // The slash is written even if no nation follows, as in "Hamburg/".
        ort = firmenStamm->LOrt().trimmed() + u'/';
        if (TBaseNation* n = firmenStamm->LNation())
            ort += n->LBezeichnung().trimmed();
    }
    element(w, "Name", namen.join(u' '));
    element(w, "Location", ort);
    const QDate tag = Heute.isValid() ? Heute : QDate::currentDate();
    element(w, "Comment", QStringLiteral("Datentraegerüberlassung nach GDPdU vom ") + tag.toString(QStringLiteral("dd.MM.yyyy")));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("Media"));
    element(w, "Name", QStringLiteral("CD Nummer 1"));
    int tabellen = 0;
    // The order of the configuration is the order of the medium and of the writing.
    for (const auto& item : FKonfiguration.Tabellen()) {
        if (!item->Aktiv)
            continue;
        try {
            item->AddToMedia(w);
        } catch (const EAbort&) {
            // Caught ahead of the general handler, so an abort is not reported as a serious error.
            throw;
        } catch (const std::exception& e) {
            // The program's own exceptions carry their text in Message(); others offer what(),
            // read in the local 8-bit encoding.
            const auto* ex = dynamic_cast<const Exception*>(&e);
            DoInfo(QStringLiteral("Schwerer Fehler bei ") + item->TabellenName + QStringLiteral(": ")
                   + (ex ? ex->Message() : QString::fromLocal8Bit(e.what())));
            // Rethrows the original exception with its type intact and ends the run, so later
            // tables are not attempted.
            throw;
        }
        ++tabellen;
    }
    // The description standard asks for at least one table on a medium.
    if (tabellen == 0)
        throw EGDPdUExport(QStringLiteral("Es ist keine Tabelle zum Export gewählt."));
    w.writeEndElement(); // Media
    w.writeEndElement(); // DataSet
    w.writeEndDocument();

    const QString index = ziel + QStringLiteral("/INDEX.XML");
    DoInfo(QStringLiteral("Schreibe Index: ") + index);
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves no partial INDEX.XML. commit also reports errors of the preceding write, whose result
    // is therefore not tested.
    QSaveFile datei(index);
    if (!datei.open(QIODevice::WriteOnly))
        throw EGDPdUExport(QStringLiteral("Die Datei %1 kann nicht erstellt werden.").arg(index));
    datei.write(IndexMitDoctype(puffer.data()));
    if (!datei.commit())
        throw EGDPdUExport(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(index));
    const QString dtdZiel = ziel + u'/' + QString::fromLatin1(kGDPdUDtd);
    // QFile::copy does not overwrite, so a file of that name has to be gone before the copy.
    QFile::remove(dtdZiel);
    if (!QFile::copy(dtdQuelle, dtdZiel))
        throw EGDPdUExport(QStringLiteral("Die Datei %1 kann nicht nach %2 kopiert werden.").arg(dtdQuelle, dtdZiel));
    DoInfo(QStringLiteral("Export erfogreich"));
    return index;
}
