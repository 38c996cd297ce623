// "ValueMaster CSV": the ";"-separated billing-item export, its columns named by a header line.
// Accounts and document types come per item kind from "ValueMaster.cfg"; items not settled by
// transfer go into the collection and payout runs made after the import.

#include "app/converters/ValueMasterKonverter.h"

#include "app/converters/BeskoKonverter.h"
#include "app/converters/CsvFelder.h"
#include "app/converters/Einzieher.h"
#include "app/converters/Konverter.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/utils/IniFiles.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

namespace valuemaster {

namespace {
const QString cfgName = QStringLiteral("ValueMaster.cfg");
const QString quelle = QStringLiteral("ValueMaster Import");

// The amount of the collection's information as the bookkeeper reads it, "1.234,56" in every
// locale.
QString betragText(Currency c)
{
    static const QLocale deutsch(QLocale::German, QLocale::Germany);
    return deutsch.toString(c.ToDouble(), 'f', 2);
}
} // namespace

QString ValueMasterKonfig(const QString& ein) { return VtlImportConverter::EinstellungsDatei(ein, cfgName); }

void ConvertBillingItems(const QString& ein, const QString& ordner, TVtlImpEinzieherMgr& einzieher)
{
    const QString cfg = ValueMasterKonfig(ein);
    const TIniFile ini(cfg, TIniFile::TLesen::Einmal);
    einzieher.SetHB_Code(ini.ReadInteger(QStringLiteral("Default"), QStringLiteral("HausbankCode"), 1));
    const QString prefix = ini.ReadString(QStringLiteral("Default"), QStringLiteral("KundenPrefix"), QString());

    TVtlTextWriter journal(ordner + QStringLiteral("Journal.txt"), true);
    TVtlTextWriter kunde(ordner + QStringLiteral("Kunde.txt"), true);
    // The header line the master-data import reads its columns by (and skips).
    kunde.WriteLine(TVtlStammKundeImpLine().GetasString());

    TVtlTextReader r(ein);
    QString z;
    if (!r.ReadLine(z)) {
        journal.Close();
        kunde.Close();
        return;
    }
    QStringList kopf;
    for (const QString& n : CsvTeilen(z, u';', u'"'))
        kopf << n.trimmed().toUpper();
    // The settings also configure the columns: a section named by a field may take it from
    // another column ("@@") and translate its values.
    TKonfigurierteZeile spalten(kopf, &ini, true);
    const QString name = QFileInfo(ein).fileName();
    int nr = 0;
    while (r.ReadLine(z)) {
        if (LeereZeile(z))
            continue;
        spalten.Neu(CsvTeilen(z, u';', u'"'));
        const auto feld = [&](const char* n) { return spalten.GetConfiguredField(QLatin1String(n)); };
        const auto spalte = [&](const char* n, auto lesen) {
            try {
                return lesen(feld(n));
            } catch (const Exception& e) {
                throw EConvertError(QStringLiteral("%1 Zeile %2, Spalte %3: %4").arg(name).arg(r.Zeile()).arg(QLatin1String(n), e.Message()));
            }
        };
        const QString art = feld("BillingItems");
        const QString konto = ini.ReadString(QStringLiteral("Konten"), art, QStringLiteral("--"));
        const QString soll = prefix + feld("InternalID").toUpper();
        const TDateTime datum = spalte("InvoiceDate", ParseConverterDate);
        // An unreadable amount is refused rather than booked as 0.
        const Currency brutto = spalte("Amount", besko::GruppierterBetrag);

        TVtlBewImportLine l;
        l.SetInt(QStringLiteral("Lfnd_Nr"), nr++);
        l.SetDatum(QStringLiteral("Belegdatum"), datum);
        l.Set(QStringLiteral("Belegnummer"), feld("InvoiceNo"));
        l.Set(QStringLiteral("Belegart"), ini.ReadString(QStringLiteral("Belegarten"), art, QStringLiteral("--")));
        QStringList text;
        for (const char* n : {"SettlementTpe_", "BillingItems", "InvoicePeriod"})
            if (!feld(n).isEmpty())
                text << feld(n);
        l.Set(QStringLiteral("Buchungstext"), text.join(u' '));
        bool zahl = false;
        const int satz = feld("VAT%").toInt(&zahl);
        l.SetMwstProzent(Currency(zahl ? satz : 0));
        l.SetBetrag(QStringLiteral("Mwst"), spalte("VATAmount", besko::GruppierterBetrag));
        l.Set(QStringLiteral("Soll_Konto"), soll);
        l.SetBetrag(QStringLiteral("Brutto"), brutto);
        l.Set(QStringLiteral("Haben_Konto"), konto);
        if (konto != QLatin1String("FILTER"))
            journal.WriteLine(l.GetasString());

        if (feld("SettlementTpe") != QStringLiteral("Überweisung")) {
            einzieher.Kundenliste().insert(soll);
            einzieher.AddEinzieher(soll, feld("InvoiceNo"), datum, brutto, art + u' ' + betragText(brutto));
        }

        TVtlStammKundeImpLine s;
        s.Set(QStringLiteral("Kontonummer"), soll);
        s.Set(QStringLiteral("Sprache"), QStringLiteral("D"));
        s.SetInt(QStringLiteral("AnredeCode"), 1);
        const QString firma = feld("InvoiceCompanyName");
        s.Set(QStringLiteral("Name1"), firma.isEmpty() ? soll : firma);
        const QString iban = feld("IBAN");
        QString nat = iban.left(2);
        if (nat.isEmpty() || nat == QLatin1String("."))
            nat = QStringLiteral("A");
        s.Set(QStringLiteral("Nation_Code"), nat);
        s.SetInt(QStringLiteral("Bereich_Code"), 1);
        s.SetInt(QStringLiteral("Preisliste_Code"), 1);
        s.Set(QStringLiteral("Waehrung"), feld("Currency"));
        s.Set(QStringLiteral("Matchcode"), feld("CompanyName"));
        s.Set(QStringLiteral("SwiftCode"), feld("BIC"));
        s.Set(QStringLiteral("Bankkontoeingabeart_Short"), QStringLiteral("I"));
        s.Set(QStringLiteral("Bankverbindungsart_Short"), QStringLiteral("S"));
        s.Set(QStringLiteral("Bankkontonummer"), iban);
        for (const char* n : {"Blz", "Bankkontonummer"})
            if (s.Get(QLatin1String(n)) == QLatin1String("0"))
                s.Set(QLatin1String(n), QString());
        if (!s.Get(QStringLiteral("SwiftCode")).isEmpty() || !s.Get(QStringLiteral("Bankkontonummer")).isEmpty()) {
            s.SetInt(QStringLiteral("AnredeCode"), 1);
            s.Set(QStringLiteral("Banknation_Code"), nat);
        } else {
            s.Set(QStringLiteral("SwiftCode"), QString());
            s.Set(QStringLiteral("Bankkontonummer"), QString());
            s.Set(QStringLiteral("Banknation_Code"), QString());
        }
        kunde.WriteLine(s.GetasString());
    }
    journal.Close();
    kunde.Close();
}

namespace {

// The options: the account and document-type maps per item kind and the customer prefix, in the
// program folder's "ValueMaster.cfg" (the house bank's code is not edited here).
class TfmVtlImportConverter_ValueMaster : public TfmVtlImportConverterConfigBase {
public:
    explicit TfmVtlImportConverter_ValueMaster(QWidget* owner) : TfmVtlImportConverterConfigBase(owner)
    {
        setObjectName(QStringLiteral("fmVtlImportConverter_ValueMaster"));
        setWindowTitle(QStringLiteral("Optionen"));
        resize(420, 330);
        const auto beschriftet = [this](const QString& bez, QWidget* ed, int y, int h) {
            auto* lb = new QLabel(bez, this);
            lb->setGeometry(10, y + 2, 90, 21);
            lb->setBuddy(ed);
            ed->setGeometry(105, y, 305, h);
        };
        edKonten = new QPlainTextEdit(this);
        edKonten->setObjectName(QStringLiteral("edKonten"));
        beschriftet(QStringLiteral("&Konten:"), edKonten, 10, 110);
        edBelegarten = new QPlainTextEdit(this);
        edBelegarten->setObjectName(QStringLiteral("edBelegarten"));
        beschriftet(QStringLiteral("&Belegarten:"), edBelegarten, 128, 110);
        edKundePrefix = new QLineEdit(this);
        edKundePrefix->setObjectName(QStringLiteral("edKundePrefix"));
        beschriftet(QStringLiteral("Kunden &Prefix:"), edKundePrefix, 246, 21);
        OkAbbrechenAnlegen(105, 285);
        setTabOrder(edKonten, edBelegarten);
        setTabOrder(edBelegarten, edKundePrefix);
        setTabOrder(edKundePrefix, nbOk);
    }
    QString KonfigDatei() const override { return ProgOrdnerINST + cfgName; }
    void Load() override
    {
        const TIniFile ini(KonfigDatei(), TIniFile::TLesen::Einmal);
        QStringList zeilen;
        ini.ReadSectionValues(QStringLiteral("Konten"), zeilen);
        edKonten->setPlainText(zeilen.join(u'\n'));
        zeilen.clear();
        ini.ReadSectionValues(QStringLiteral("Belegarten"), zeilen);
        edBelegarten->setPlainText(zeilen.join(u'\n'));
        edKundePrefix->setText(ini.ReadString(QStringLiteral("Default"), QStringLiteral("KundenPrefix"), QString()));
    }
    void Save() override
    {
        TIniFile ini(KonfigDatei());
        // Each list on its own: more account lines than document-type lines are all written.
        for (const auto& [abschnitt, memo] : {std::pair {QStringLiteral("Konten"), edKonten}, std::pair {QStringLiteral("Belegarten"), edBelegarten}}) {
            ini.EraseSection(abschnitt);
            for (const QString& zeile : memo->toPlainText().split(u'\n')) {
                const qsizetype gleich = zeile.indexOf(u'=');
                if (gleich > 0)
                    ini.WriteString(abschnitt, zeile.left(gleich).trimmed(), zeile.mid(gleich + 1).trimmed());
            }
        }
        ini.WriteString(QStringLiteral("Default"), QStringLiteral("KundenPrefix"), edKundePrefix->text());
        ini.UpdateFile();
    }

    QPlainTextEdit *edKonten = nullptr, *edBelegarten = nullptr;
    QLineEdit* edKundePrefix = nullptr;
};

class TVtlImportConverter_ValueMaster : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return QStringLiteral("ValueMaster CSV"); }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(0), QString()); }
    void InitImportFileConfigs() override { SlotAnhaengen("BillingItems-Datei:", "CSV-Datei|*.csv;*.ASC"); }
    TVtlConfigFormFactory GetConfigFormClass() const override
    {
        return [](QWidget* owner) -> std::unique_ptr<TfmVtlImportConverterConfigBase> { return std::make_unique<TfmVtlImportConverter_ValueMaster>(owner); };
    }
    void ConvertFiles() override
    {
        const QString ein = GetInputFileName(0);
        if (ein.isEmpty())
            return;
        ConvertBillingItems(ein, GetTmpOutputDir(), fEinzieher);
        // A missing house bank is refused before anything is booked, not after.
        if (!fEinzieher.EinzieherListe().Leer())
            fEinzieher.HausbankPruefen();
        // The items' accounts are customers, debited and collected: their master lines go to the
        // customer import (a vendor of a customer's number would collide with the customer).
        ImporterAnhaengen(QStringLiteral("VTL_KUNDE"), GetTmpOutputDir() + QStringLiteral("Kunde.txt"));
        ImporterAnhaengen(QStringLiteral("VTL_BEW"), GetTmpOutputDir() + QStringLiteral("Journal.txt"), ein);
    }
    void ImportFiles() override
    {
        VtlImportConverter::MitSachkontoSplitt([this] { TVtlImportConverter_VELTARA_BASE::ImportFiles(); });
    }
    void StartImport() override
    {
        // The collected items belong to this run only.
        fEinzieher = TVtlImpEinzieherMgr();
        fEinzieher.SetSource(quelle);
        TVtlImportConverter_VELTARA_BASE::StartImport();
        fEinzieher.EinzieherAnlegenMelden();
        fEinzieher = TVtlImpEinzieherMgr();
    }

private:
    TVtlImpEinzieherMgr fEinzieher;
};

} // namespace

} // namespace valuemaster

namespace Konverter {
void ValueMasterRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("ValueMaster CSV"), [] { return std::make_unique<valuemaster::TVtlImportConverter_ValueMaster>(); });
}
} // namespace Konverter
