#include "app/bookingimport/ImpExportJournal2Dialog.h"

#include "app/bookingimport/JournalBewegungImpExporter.h"
#include "app/bookingimport/JournalImpExportDialog.h"
#include "app/bookingimport/JournalImpExporter.h"
#include "app/bookingimport/StdFormatImport.h"
#include "app/exchange/engine/FibuExImSupport.h"
#include "app/exchange/engine/ImpExpConfig.h"
#include "app/exchange/engine/ImpExpFormat.h"
#include "app/settlement/SaldenNeuBerechnen.h"

#include "base/records/SSMkAccSchema.h"
#include "datamodel/posting/OPUtils.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/services/ImpExpMsg.h"
#include "datamodel/services/SharedMandantKl.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>

TfmImpExportJournal2::TfmImpExportJournal2(QWidget* owner) : TfmImpExporter(owner)
{
    setObjectName(QStringLiteral("fmImpExportJournal2"));
    edFileName->setText(QDir::toNativeSeparators(QDir::home().filePath(QStringLiteral("dosfibu.001"))));
    cbImport->setChecked(true);
}

TfmImpExportJournal2::~TfmImpExportJournal2() = default;

QStringList TfmImpExportJournal2::Tabellen()
{
    // The "UVA" lines of a booking file are VAT-return codes and "Konto-Budget" lines budgets of
    // month balances: their pages take the tables the shipped import/exporters write.
    return {QStringLiteral("Journal_Zeile"),   QStringLiteral("UVA_Detail"),   QStringLiteral("Saldo_Monat"),
            QStringLiteral("Kore_Saldo_Monat"), QStringLiteral("Saldo_Jahr"),   QStringLiteral("Waelzen_Umlegen_Von"),
            QStringLiteral("Anlagegut_Beweg"),  QStringLiteral("TeilwertAbgang"), QStringLiteral("Subvention"),
            QStringLiteral("StilleRuecklage"),  QStringLiteral("RatenkonfigurationOP"), QStringLiteral("Sachkonto"),
            QStringLiteral("Kostenstelle"),     QStringLiteral("Kostentraeger"), QStringLiteral("Kostenart"),
            QStringLiteral("Firma"),            QStringLiteral("AnlageGruppe")};
}

void TfmImpExportJournal2::DoAddSubConfigs()
{
    TfmImpExporter::DoAddSubConfigs();
    static const char* const kennungen[] = {"Journal", "UVA", "Konto-Budget", "Kore-Budget", "EB-Buchung", "Umlegen",
                                            "Anlagegut", "Teilwertabgang", "Subvention", "StilleRueck", "RatenOP"};
    for (int i = 0; i < 11 && i < PageCount(); ++i)
        Page(i).ZeilenID = QString::fromLatin1(kennungen[i]);
    auto unter = [this](const char* tabelle, const char* kennung, const char* elternKennung) {
        auto info = std::make_unique<TRecClassInfo>();
        info->RecClass = JournalImpExportDialog::KlasseDerTabelle(QString::fromLatin1(tabelle));
        info->deep = 2;
        info->ZeilenID = QString::fromLatin1(kennung);
        for (auto& p : RecordClasses)
            if (p->ZeilenID == QLatin1String(elternKennung))
                info->parent = p.get();
        return info;
    };
    // The asset's cost lines right after the asset, the open-item and cost lines after the journal.
    for (size_t i = 0; i < RecordClasses.size(); ++i)
        if (RecordClasses[i]->ZeilenID == QLatin1String("Anlagegut")) {
            RecordClasses.insert(RecordClasses.begin() + std::ptrdiff_t(i) + 1, unter("Anlagegut_Kst", "AnlageKst", "Anlagegut"));
            break;
        }
    RecordClasses.insert(RecordClasses.begin() + std::min<std::ptrdiff_t>(1, std::ptrdiff_t(RecordClasses.size())),
                         unter("OP_Bewegung", "OP-Journal", "Journal"));
    RecordClasses.insert(RecordClasses.begin() + std::min<std::ptrdiff_t>(2, std::ptrdiff_t(RecordClasses.size())),
                         unter("Kore_Bewegung", "Kore-Journal", "Journal"));
}

void TfmImpExportJournal2::SetupRecordClassPage(int index)
{
    TfmImpExporter::SetupRecordClassPage(index);
    // A page starts on the first of its import/exporters that has a format to read with.
    TRecClassInfo& info = Page(index);
    if (!info.edImpExpFm->currentText().isEmpty())
        return;
    for (int i = 0; i < info.edImpExp->count(); ++i)
        if (!GetImpExpFormatNames(info.edImpExp->itemText(i)).isEmpty()) {
            info.edImpExp->setCurrentIndex(i);
            return;
        }
}

bool TfmImpExportJournal2::SeiteOhneImpExporter(int index)
{
    const TRecClassInfo& info = Page(index);
    return info.edImpExp && info.edImpExp->count() == 0;
}

void TfmImpExportJournal2::UpdateModeButtons()
{
    TfmImpExporter::UpdateModeButtons();
    // A record kind without any import/exporter (the instalment plans, which the booking import
    // reads) does not hold the others back; its lines go to the error file as unknown.
    bool bereit = false;
    for (int i = 0; i < PageCount(); ++i) {
        if (SeiteOhneImpExporter(i))
            continue;
        const TRecClassInfo& info = Page(i);
        if (!info.edImpExp || info.edImpExp->currentText().isEmpty() || !info.edImpExpFm
            || info.edImpExpFm->currentText().isEmpty() || info.ZeilenID.isEmpty()) {
            bereit = false;
            break;
        }
        bereit = true;
    }
    cbImport->setEnabled(bereit);
    nbStart->setEnabled(bereit);
    cbExtExport->setEnabled(false);
    cbExtImport->setEnabled(false);
    cbStdExport->setEnabled(false);
    if (!cbImport->isChecked())
        cbImport->setChecked(true);
}

void TfmImpExportJournal2::StartImpExport()
{
    TJournalImportKlammer klammer;
    const bool vorherMwst = MwstPruefungAusschalten;
    MwstPruefungAusschalten = true;
    DosUebernahmeGestartet = true;
    struct Zurueck {
        bool mwst;
        ~Zurueck()
        {
            MwstPruefungAusschalten = mwst;
            DosUebernahmeGestartet = false;
        }
    } zurueck {vorherMwst};
    TfmImpExporter::StartImpExport();
}

bool TfmImpExportJournal2::BeforeImport()
{
    TfmImpExporter::BeforeImport();
    fEbene1ImpExporter.clear();
    // The log names the lines by number only: it starts with the file they are in.
    ImpExpMsg(5, QStringLiteral("Datei: ") + edFileName->text());
    quickDos = JournalLeer();
    // The quick takeover rebuilds the balances from the movements afterwards; the year balances
    // (and with them the opening balances typed by hand) stay.
    if (quickDos)
        SaldenDatenLoeschen = true;
    msCounter = std::make_unique<JournalImpExportDialog::TAbbruchZaehler>();
    return true;
}

void TfmImpExportJournal2::AfterImport()
{
    TfmImpExporter::AfterImport();
    ConverterFileName().clear();
    const bool abgebrochen = msCounter && msCounter->abbrueche > 0;
    msCounter.reset();
    if (quickDos) {
        SaldenDatenLoeschen = false;
        SaldenNeuBerechnen(true);
        if (!abgebrochen)
            SyncAllOPSaldoWithKontoSaldo();
    }
}

void TfmImpExportJournal2::DoGetImpExpFormatLevel(const QString& text, int32_t& level, TBaseImpExpFormat*& format)
{
    TfmImpExporter::DoGetImpExpFormatLevel(text, level, format);
    // Only formats of import/exporters of these names carry the "F" of a line that belongs to the
    // journal line above it; the shipped ones are sub-lines by their depth.
    if (!format)
        return;
    if (level == 1) {
        fEbene1ImpExporter = format->ImpExporterName;
        return;
    }
    if (format->ImpExporterName == QLatin1String("OP-Journal") || format->ImpExporterName == QLatin1String("Kore-Journal"))
        TfmJournalImpExport::CalcDeep(text, level, format);
    if (level == 1) {
        fEbene1ImpExporter = format->ImpExporterName;
        return;
    }
    // A sub-line belongs to the record line above it: it is read as a record of its own, which
    // refuses it with a message, when that line is not of its parent kind or its parent's
    // import/exporter takes nothing of it (no reference field, no posting of such lines).
    for (const auto& p : RecordClasses) {
        if (p->deep <= 1 || !p->parent || !p->edImpExp || p->edImpExp->currentText() != format->ImpExporterName || !p->parent->edImpExp)
            continue;
        const QString elternName = p->parent->edImpExp->currentText();
        const TImpExporterTableConfig* eltern = FindTableConfig(elternName);
        const TImpExporterTableConfig* unter = FindTableConfig(format->ImpExporterName);
        bool genommen = eltern && unter && JournalBewegung::NimmtUnterzeile(*eltern, *unter);
        if (eltern)
            for (const auto& f : eltern->FieldConfig)
                genommen = genommen || ((f->fTyp == ieftTable || f->fTyp == ieftSubTable) && f->ImpExporterName == format->ImpExporterName);
        if (eltern && (!genommen || fEbene1ImpExporter != elternName))
            level = 1;
        return;
    }
}

namespace ImpExportJournal2Dialog {

void Zeigen(QWidget* owner)
{
    TabellenKlassenRegistrieren();
    QPointer<TfmImpExportJournal2> f(TFormBase::CreateForm<TfmImpExportJournal2>(owner));
    f->ImpExportConfigFile = ImpExpKonfigurationsDatei();
    f->ImpExportFormatFile = ImpExpFormatDatei();
    f->KeyNo = 1;
    for (const QString& t : TfmImpExportJournal2::Tabellen())
        f->AddRecordClass(JournalImpExportDialog::KlasseDerTabelle(t));
    try {
        f->ShowModal();
    } catch (...) {
        delete f.data();
        throw;
    }
    delete f.data();
}

} // namespace ImpExportJournal2Dialog
