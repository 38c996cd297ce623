/*
 * Runs a modal form that writes the journal to a text file or reads one in, with an
 * import/exporter and a text format chosen for each of four rows. FormShow loads the engine's
 * configuration and format list and fills the rows; Freigeben, called from FormClose and again
 * from the destructor, stores changed formats and releases both. nbStartClick checks the input and
 * hands over to Exportieren or Importieren, which register the chosen formats with the engine's
 * writer or reader. While it reads, the import also changes state outside the form: the message
 * sink, the converter's file name and SaldenDatenLoeschen.
 */
#include "app/bookingimport/JournalImpExportDialog.h"

#include "app/bookingimport/JournalImpExporter.h"
#include "app/bookingimport/JournalVoziDialog.h"
#include "app/bookingimport/StdFormatImport.h"
#include "app/exchange/engine/FibuExImSupport.h"
#include "app/exchange/engine/ImpExpConfig.h"
#include "app/exchange/engine/ImpExpFormat.h"
#include "app/exchange/engine/ImpExpReadWrite.h"
#include "app/exchange/forms/FImpExportFormatEditor.h"
#include "app/exchange/forms/FImpExporter.h"
#include "app/settlement/SaldenNeuBerechnen.h"

#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/Rtl.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/posting/OPUtils.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/services/ImpExpMsg.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// What sets one row apart from the others, so that constructor and handlers can treat all four by
// row number. label is read as UTF-8, the other strings as Latin-1, so umlauts belong only in
// label.
struct TReihenArt {
    const char* label;
    // Table name from which KlasseDerTabelle finds the record class whose import/exporters fill
    // the row.
    const char* tabelle;
    // Identifier the import knows the row's lines by: the first field of a line in the file.
    const char* kennung;
    // Level handed to the engine with the row's format. A line of level 2 can still be raised to 1
    // by CalcDeep, line by line.
    int32_t ebene;
    const char* impExporterName;
    const char* formatName;
    const char* neuName;
    const char* aendernName;
    // The two rows whose formats, with this row's, let "Export" and "Import" on.
    int partner1, partner2;
};

// The order must match TZeile, because Reihen, the handlers and the partner indices all use the
// same row number.
constexpr TReihenArt reihenArten[4] = {
    {"Journal Imp./Exporter:", "Journal_Zeile", "Journal", 1, "lbImpExporter", "lbFormat", "nbFormatNeu", "nbFormatChange", 1, 2},
    {"Kore Imp./Exporter:", "Kore_Bewegung", "Kore-Journal", 2, "lbImpExporterKore", "lbFormatKore", "nbFormatNeuKore",
     "nbFormatChangeKore", 0, 2},
    {"OP Imp./Exporter:", "OP_Bewegung", "OP-Journal", 2, "lbImpExporterOP", "lbFormatOP", "nbFormatNeuOP", "nbFormatChangeOP", 0, 1},
    {"UVA Imp./Exporter:", "UVA", "UVA", 1, "lbImpExporterUVA", "lbFormatUVA", "nbFormatNeuUVA", "nbFormatChangeUVA", 0, 1},
};

// Ties the wait display to a scope, so that it also ends when the export or import leaves with an
// exception.
struct TWarten {
    explicit TWarten(bool abbrechbar)
    {
        WaitStart();
        if (abbrechbar)
            WaitEnableAbort();
    }
    ~TWarten() { WaitStop(); }
};

} // namespace

// Builds the four rows from reihenArten and connects them. The combo boxes stay empty and Start
// stays off until FormShow, since the names to offer come from a configuration that is loaded only
// there.
TfmJournalImpExport::TfmJournalImpExport(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmJournalImpExport"));
    setWindowTitle(QStringLiteral("Buchungsjournal Imp-/Export"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (int z = 0; z < 4; ++z) {
        const TReihenArt& a = reihenArten[z];
        TReihe& r = Reihen[size_t(z)];
        r.label = new QLabel(QString::fromUtf8(a.label), this);
        r.impExporter = new QComboBox(this);
        r.impExporter->setObjectName(QString::fromLatin1(a.impExporterName));
        r.label->setBuddy(r.impExporter);
        r.format = new QComboBox(this);
        r.format->setObjectName(QString::fromLatin1(a.formatName));
        r.format->setEnabled(false);
        r.neu = new QPushButton(QStringLiteral("Neu"), this);
        r.neu->setObjectName(QString::fromLatin1(a.neuName));
        r.aendern = new QPushButton(QStringLiteral("Ändern"), this);
        r.aendern->setObjectName(QString::fromLatin1(a.aendernName));
        r.aendern->setEnabled(false);
        grid->addWidget(r.label, z, 0);
        grid->addWidget(r.impExporter, z, 1);
        grid->addWidget(r.format, z, 2);
        grid->addWidget(r.neu, z, 3);
        grid->addWidget(r.aendern, z, 4);
        // z is captured by value, so each row's handlers keep their own row number after the loop
        // has moved on.
        ConnectGuarded(r.impExporter, &QComboBox::currentIndexChanged, [this, z] { ImpExporterChange(z); });
        ConnectGuarded(r.neu, &QPushButton::clicked, [this, z] { nbFormatNeuClick(z); });
        ConnectGuarded(r.aendern, &QPushButton::clicked, [this, z] { nbFormatChangeClick(z); });
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    // Second names for the same widgets, not widgets of their own; a change through either is seen
    // through both.
    lbImpExporter = Reihen[zJournal].impExporter;
    lbFormat = Reihen[zJournal].format;
    lbImpExporterKore = Reihen[zKore].impExporter;
    lbFormatKore = Reihen[zKore].format;
    lbImpExporterOP = Reihen[zOP].impExporter;
    lbFormatOP = Reihen[zOP].format;
    lbImpExporterUVA = Reihen[zUVA].impExporter;
    lbFormatUVA = Reihen[zUVA].format;

    auto* art = new QHBoxLayout;
    cbStdExport = new QRadioButton(QStringLiteral("Export"), this);
    cbStdExport->setObjectName(QStringLiteral("cbStdExport"));
    cbImport = new QRadioButton(QStringLiteral("Import"), this);
    cbImport->setObjectName(QStringLiteral("cbImport"));
    cbImport->setChecked(true);
    art->addWidget(cbStdExport);
    art->addWidget(cbImport);
    art->addStretch();
    cbDos = new QCheckBox(QStringLiteral("Dosübernahme"), this);
    cbDos->setObjectName(QStringLiteral("cbDos"));
    cbVoziImp = new QCheckBox(QStringLiteral("Vozi-Überleitung"), this);
    cbVoziImp->setObjectName(QStringLiteral("cbVoziImp"));
    art->addWidget(cbDos);
    art->addWidget(cbVoziImp);
    layout->addLayout(art);
    auto* datei = new QHBoxLayout;
    auto* lbFile = new QLabel(QStringLiteral("Filename:"), this);
    datei->addWidget(lbFile);
    edFileName = new QLineEdit(QDir::toNativeSeparators(JournalImpExportDialog::VorschlagDatei()), this);
    edFileName->setObjectName(QStringLiteral("edFileName"));
    lbFile->setBuddy(edFileName);
    datei->addWidget(edFileName, 1);
    layout->addLayout(datei);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    nbStart = new QPushButton(QStringLiteral("Start"), this);
    nbStart->setObjectName(QStringLiteral("nbStart"));
    nbStart->setDefault(true);
    nbStart->setEnabled(false);
    nbCancel = new QPushButton(QStringLiteral("Schließen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    knoepfe->addWidget(nbStart);
    knoepfe->addWidget(nbCancel);
    layout->addLayout(knoepfe);
    ConnectGuarded(nbStart, &QPushButton::clicked, [this] { nbStartClick(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
    resize(720, 240);
}

// Covers a form destroyed without having been closed. After a FormClose there is nothing left to
// release and the call does nothing.
TfmJournalImpExport::~TfmJournalImpExport()
{
    Freigeben();
}

// Null when the row's table is not known; FormShow then leaves the row empty and its "Neu" button
// off.
const TRecordClassInfo* TfmJournalImpExport::ZeilenKlasse(int zeile)
{
    return JournalImpExportDialog::KlasseDerTabelle(QString::fromLatin1(reihenArten[zeile].tabelle));
}

int32_t TfmJournalImpExport::ZeilenEbene(int zeile)
{
    return reihenArten[zeile].ebene;
}

QString TfmJournalImpExport::ZeilenKennung(int zeile)
{
    return QString::fromLatin1(reihenArten[zeile].kennung);
}

// The order counts: configuration and formats have to be registered before the loop, because
// GetRegisteredDataNames and GetImpExpFormatNames answer from what is registered at that moment.
void TfmJournalImpExport::FormShow()
{
    TFormBase::FormShow();
    // The installation's configuration (an empty one without the file) and its format list.
    TabellenKlassenRegistrieren();
    try {
        LadeImpExpKonfiguration();
    } catch (const Exception&) {
        // A load that broke off may have left part of a configuration behind, so that is released
        // before an empty one takes its place. Both globals then point to the same new object, and
        // the form still opens.
        GibImpExpKonfigurationFrei();
        glbImpExpKonfiguration = new TImpExporterConfig;
        glbImpExpConfigMain = glbImpExpKonfiguration;
    }
    // Set after either outcome, so that Freigeben gives the configuration back exactly once.
    fKonfigurationGeladen = true;
    localFormatList = TfmImpExporter::CreateImpExpFormatList(ImpExpFormatDatei());
    localFormatList->RegisterAll();
    for (int z = 0; z < 4; ++z) {
        TReihe& r = Reihen[size_t(z)];
        const TRecordClassInfo* cls = ZeilenKlasse(z);
        const QStringList namen = cls ? GetRegisteredDataNames(cls) : QStringList();
        {
            // Clearing and filling the box would otherwise set off ImpExporterChange in the middle
            // of the work. The handler is called once by hand below, after the block has ended.
            const QSignalBlocker block(r.impExporter);
            r.impExporter->clear();
            r.impExporter->addItems(namen);
            r.impExporter->setCurrentIndex(namen.isEmpty() ? -1 : 0);
        }
        r.neu->setEnabled(!namen.isEmpty());
        if (!namen.isEmpty()) {
            ImpExporterChange(z);
            // One filled row is enough to switch Start on; whether the formats suffice is checked
            // only in nbStartClick.
            nbStart->setEnabled(true);
        }
    }
}

void TfmJournalImpExport::FormClose(TCloseAction& action)
{
    TFormBase::FormClose(action);
    Freigeben();
}

// May run twice: the reset list pointer and the cleared flags make the second call skip both
// halves.
void TfmJournalImpExport::Freigeben()
{
    if (localFormatList) {
        // Written only after a confirmed change, so that another workstation's formats are not
        // overwritten by a mere look; the previous file stays as ImpExpFm.bak.
        if (fFormateGeaendert) {
            QStringList fehler;
            // The result of the save is taken from the engine's messages: those of level 7 and
            // above count as a failure, a level 6 message does not bring up the box.
            const TIEMsgSink vorher = SetIEMsgSink([&](const TIEMsg& m) {
                if (m.Level() >= 7)
                    fehler << m.Text();
            });
            QDir().mkpath(ImpExpProgrammordner());
            SpeichereImpExpFormatierung(*localFormatList);
            SetIEMsgSink(vorher);
            if (!fehler.isEmpty())
                UiServices().MessageBox(QStringLiteral("Format konnte nicht gespeichert werden! ") + fehler.join(u' '), QStringLiteral("Warnung"),
                                        MB_OK | MB_ICONWARNING);
        }
        fFormateGeaendert = false;
        // Must come before the reset, or the registry would keep pointers to formats that go away
        // with the list.
        localFormatList->UnregisterAll();
        localFormatList.reset();
    }
    if (fKonfigurationGeladen) {
        GibImpExpKonfigurationFrei();
        fKonfigurationGeladen = false;
    }
}

// Refills the row's format box for the chosen import/exporter and decides anew whether Export and
// Import may be chosen. Everything is switched off first, so the early return for a row without
// formats leaves it off.
void TfmJournalImpExport::ImpExporterChange(int zeile)
{
    TReihe& r = Reihen[size_t(zeile)];
    {
        const QSignalBlocker block(r.format);
        r.format->setEnabled(false);
        r.format->clear();
    }
    r.aendern->setEnabled(false);
    cbStdExport->setEnabled(false);
    cbImport->setEnabled(false);
    const QString ie = r.impExporter->currentText();
    const QStringList formate = ie.isEmpty() ? QStringList() : GetImpExpFormatNames(ie);
    if (formate.isEmpty())
        return;
    r.format->addItems(formate);
    r.format->setEnabled(true);
    r.format->setCurrentIndex(0);
    const TReihenArt& a = reihenArten[zeile];
    // The row's own format is certain at this point, so only its two partners are looked at. While
    // FormShow first fills the form, row 0 still finds rows 1 and 2 empty; the call for row 2
    // finds rows 0 and 1 already filled.
    const bool partner = !Reihen[size_t(a.partner1)].format->currentText().isEmpty()
        && !Reihen[size_t(a.partner2)].format->currentText().isEmpty();
    cbStdExport->setEnabled(partner);
    cbImport->setEnabled(partner);
    r.aendern->setEnabled(true);
}

// Creates a format for the row's import/exporter. Until the editor is closed with OK the
// unique_ptr owns it, so leaving in another way discards it without a trace in list or registry.
void TfmJournalImpExport::nbFormatNeuClick(int zeile)
{
    const QString ie = Reihen[size_t(zeile)].impExporter->currentText();
    if (ie.isEmpty() || !localFormatList)
        return;
    auto neu = std::make_unique<TBaseImpExpFormat>(ie);
    neu->FormatName = QStringLiteral("Neues Format");
    neu->SetFieldDelimiterEx(QStringLiteral("TAB"));
    // The editor is a child of this form. QPointer turns null if it is destroyed elsewhere, and
    // the delete after ShowModal then does nothing.
    QPointer<TfmImpExportFormatEditor> e(TFormBase::CreateForm<TfmImpExportFormatEditor>(this));
    e->SetFormat(neu.get());
    const int r = e->ShowModal();
    delete e.data();
    if (r != mrOk)
        return;
    // From here on the format list holds the format; f is only used to look it up and register it.
    TBaseImpExpFormat* f = neu.release();
    localFormatList->AddFormat(f);
    // A format of the same import/exporter and name registered already keeps its place.
    if (!FindImpExpFormat(f->ImpExporterName, f->FormatName))
        RegisterFormat(f);
    fFormateGeaendert = true;
    // Makes the new format appear in the box. The refill selects the first entry, which need not
    // be the new one.
    ImpExporterChange(zeile);
}

void TfmJournalImpExport::nbFormatChangeClick(int zeile)
{
    TReihe& r = Reihen[size_t(zeile)];
    TBaseImpExpFormat* f = FindImpExpFormat(r.impExporter->currentText(), r.format->currentText());
    if (!f)
        return;
    QPointer<TfmImpExportFormatEditor> e(TFormBase::CreateForm<TfmImpExportFormatEditor>(this));
    e->SetFormat(f);
    e->nbCancel->hide();
    // The editor works on a copy: only its OK changes the format.
    if (e->ShowModal() == mrOk)
        fFormateGeaendert = true;
    delete e.data();
    // Formats are looked up by the text shown in the box. After a rename from "A" to "B" the entry
    // has to read "B" too, or GewaehltesFormat would search for a name the format no longer has.
    r.format->setItemText(r.format->currentIndex(), f->FormatName);
}

// Null when no registered format matches the two names shown, for instance while the format box is
// empty. Importieren tests for that before it uses the journal format itself.
TBaseImpExpFormat* TfmJournalImpExport::GewaehltesFormat(int zeile) const
{
    const TReihe& r = Reihen[size_t(zeile)];
    return FindImpExpFormat(r.impExporter->currentText(), r.format->currentText());
}

// Can only raise a line to level 1, never lower it. A level 2 line whose first value is " f "
// keeps level 2, as blanks and case do not count; with "X" or no value at all it becomes level 1.
// A line already at level 1, or without a format, is left as it is and not parsed.
void TfmJournalImpExport::CalcDeep(const QString& text, int32_t& level, TBaseImpExpFormat*& format)
{
    if (level == 1 || !format)
        return;
    TDataLine d;
    format->SetFormatedString(text, d);
    if (d.Data.isEmpty() || d.Data.first().trimmed().toUpper() != QLatin1String("F"))
        level = 1;
}

void TfmJournalImpExport::nbStartClick()
{
    // The box shows native separators; Qt's file classes work with forward slashes. A name of
    // blanks only counts as none.
    const QString datei = QDir::fromNativeSeparators(edFileName->text().trimmed());
    // The enabled state of the chosen button, tested below, carries ImpExporterChange's last
    // verdict on the formats, so the combo boxes are not examined again here.
    const bool export_ = cbStdExport->isChecked();
    if (datei.isEmpty())
        throw Exception(QStringLiteral("Kein Dateiname angegeben!"));
    // Without formats of the three rows the lines could not be told apart.
    if (!(export_ ? cbStdExport : cbImport)->isEnabled())
        throw Exception(QStringLiteral("Für Journal, Kore und OP ist nicht jeweils eine Formatierung gewählt!"));
    if (!export_ && !QFileInfo(datei).isFile()) {
        UiServices().MessageBox(QStringLiteral("File existiert nicht!"), QStringLiteral("Fehler"), MB_OK | MB_ICONERROR);
        return;
    }
    if (!export_ && cbDos->isChecked()) {
        // The takeover rebuilds every balance from the movements: only into an empty journal,
        // and the opening balances typed by hand stay.
        if (!JournalLeer())
            throw Exception(QStringLiteral("Die Dosübernahme ist nur in ein leeres Journal möglich!"));
        if (UiServices().MessageBox(QStringLiteral("Dosübernahme: die Salden werden nach dem Import aus den Buchungen neu berechnet. Fortfahren?"),
                                    QStringLiteral("Dosübernahme"), MB_YESNO | MB_ICONQUESTION)
            != mrYes)
            return;
    }
    // Only Importieren fills the log, so clearing it here keeps an export from showing the
    // messages of an earlier import.
    ImportLog.clear();
    {
        // The inner block ends the wait display first and then klammer, both before the log opens
        // as a modal window.
        TJournalImportKlammer klammer;
        // Only an import can be aborted by the user.
        TWarten warten(!export_);
        if (export_)
            Exportieren(datei);
        else
            Importieren(datei);
    }
    if (!ImportLog.isEmpty()) {
        std::unique_ptr<TfmErrorView> log(TFormBase::CreateForm<TfmErrorView>(this));
        log->edLog->setPlainText(ImportLog.join(u'\n'));
        log->ShowModal();
    }
}

void TfmJournalImpExport::Exportieren(const QString& datei)
{
    const QString ordner = QFileInfo(datei).absolutePath();
    if (!QDir().mkpath(ordner))
        throw Exception(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(QDir::toNativeSeparators(ordner)));
    std::unique_ptr<TImpExporterWriteToFile> w = TImpExporterWriteToFile::CreateForOutput(datei, true);
    TJournalZeile zeile;
    zeile.GetPB()->SetKeyNo(1);
    // With cbVoziImp one format without a name serves at level 1. Otherwise each format goes under
    // its import/exporter's name, unlike the import, which registers it under the row's
    // identifier, such as "Kore-Journal".
    if (cbVoziImp->isChecked())
        w->AddImpExpFormat(QString(), 1, GewaehltesFormat(zJournal));
    else
        for (int z = 0; z < 4; ++z)
            w->AddImpExpFormat(Reihen[size_t(z)].impExporter->currentText(), ZeilenEbene(z), GewaehltesFormat(z));
    w->WriteMany(lbImpExporter->currentText(), &zeile, true);
}

void TfmJournalImpExport::Importieren(const QString& datei)
{
    // A damaged file is refused whole before anything is read (a voucher cut off or garbled
    // would be posted in part or with broken texts); the file stays.
    const QString name = QFileInfo(datei).fileName();
    // Finds the format of a raw line by its first field. With TAB as delimiter, a line starting
    // "kore-journal", TAB, "F" belongs to row 1. Each row is tried with its own delimiter, so the
    // rows' formats may differ in it. Null means that no row claims the line.
    const QString schaden = TextdateiFehler(datei, [this](const QString& zeile) -> const TBaseImpExpFormat* {
        if (cbVoziImp->isChecked())
            return GewaehltesFormat(zJournal);
        for (int z = 0; z < 4; ++z)
            if (const TBaseImpExpFormat* f = GewaehltesFormat(z);
                f && zeile.section(f->FieldDelimiter, 0, 0).trimmed().compare(ZeilenKennung(z), Qt::CaseInsensitive) == 0)
                return f;
        return nullptr;
    });
    if (!schaden.isEmpty()) {
        UiServices().MessageBox(name + QStringLiteral(": ") + schaden, QStringLiteral("Fehler"), MB_OK | MB_ICONERROR);
        return;
    }
    // The reader's warnings and errors name only the line: the log shown after the run puts the
    // file's name before each.
    TIEMsgSink vorherSink;
    // vorherSink is captured by reference because it gets its value only when this call returns; a
    // copy would still be empty and cut the earlier sink off. User aborts are passed on but kept
    // out of the log.
    vorherSink = SetIEMsgSink([this, &name, &vorherSink](const TIEMsg& m) {
        if (m.Level() >= 6 && !dynamic_cast<const TIEMsgUserAbort*>(&m))
            ImportLog << name + QStringLiteral(": ") + m.Text();
        if (vorherSink)
            vorherSink(m);
    });
    // Puts the earlier sink back on every way out, exceptions included. It stands after vorherSink
    // so that it runs while that still exists.
    const auto sinkZurueck = qScopeGuard([&vorherSink] { SetIEMsgSink(std::move(vorherSink)); });
    const bool dos = cbDos->isChecked();
    if (dos)
        SaldenDatenLoeschen = true;
    std::unique_ptr<TImpExporterReadFromFile> r = TImpExporterReadFromFile::CreateForInput(datei);
    // Sits on top of the logging sink and passes messages down to it, so it has to go first: its
    // destructor puts the logging sink back, and only then may sinkZurueck restore the one below.
    auto zaehler = std::make_unique<JournalImpExportDialog::TAbbruchZaehler>();
    const QString vorherKonverter = ConverterFileName();
    TBaseImpExpFormat* journalFormat = GewaehltesFormat(zJournal);
    bool abgebrochen = false;
    // Undoes the settings made for reading; called once, either after a failure or after a normal
    // end.
    const auto aufraeumen = [&] {
        // Read at once because zaehler is destroyed at the end. An abort during the recalculation
        // below therefore no longer counts.
        abgebrochen = zaehler->abbrueche > 0;
        ConverterFileName() = vorherKonverter;
        // The format outlives the import, so its converter is set up again from the restored file
        // name; otherwise it would keep the one used for this run.
        if (cbVoziImp->isChecked() && journalFormat)
            journalFormat->ReInitConverter();
        // The flag goes off before the balances are rebuilt. An aborted takeover is recalculated
        // as well, since lines read before the abort may already be posted; only the open-item
        // step is left out.
        if (dos) {
            SaldenDatenLoeschen = false;
            SaldenNeuBerechnen(true);
            if (!abgebrochen)
                SyncAllOPSaldoWithKontoSaldo();
        }
        r.reset();
        zaehler.reset();
    };
    try {
        if (cbVoziImp->isChecked()) {
            r->AddImpExpFormat(QString(), 1, journalFormat);
            // The path from JournalVoziDialog comes first, then the fixed place below the base
            // folder. Without systemInfo the name stays empty.
            QString ini = JournalVoziDialog::VoziIni();
            if (ini.isEmpty() && systemInfo)
                ini = QDir(systemInfo->Basisordner()).filePath(QStringLiteral("IMPORT/DOSIMP/Vozi.ini"));
            ConverterFileName() = ini;
            if (journalFormat)
                journalFormat->ReInitConverter();
        } else
            for (int z = 0; z < 4; ++z)
                r->AddImpExpFormat(ZeilenKennung(z), ZeilenEbene(z), GewaehltesFormat(z));
        // Has to be set before reading starts. It is set with cbVoziImp too, but has no effect
        // there, as that format is registered at level 1.
        r->OnGetImpExpFormatLevel = [](const QString& text, int32_t& level, TBaseImpExpFormat*& format) { CalcDeep(text, level, format); };
        r->StartReading();
    } catch (...) {
        // An exception from the cleanup is dropped here, so that the caller gets the one that
        // stopped the reading.
        try {
            aufraeumen();
        } catch (...) {
        }
        throw;
    }
    // Stands outside the try block: an exception from the cleanup reaches the caller and does not
    // start the cleanup a second time.
    aufraeumen();
}

namespace JournalImpExportDialog {

// The sink refers to this object and reads fVorher when a message arrives, by which time the
// assignment is done. Because of that reference the class cannot be copied.
TAbbruchZaehler::TAbbruchZaehler()
{
    fVorher = SetIEMsgSink([this](const TIEMsg& m) {
        // Of the abort messages, only those of level 5 and above are counted.
        if (dynamic_cast<const TIEMsgUserAbort*>(&m) && m.Level() >= 5)
            ++abbrueche;
        if (fVorher)
            fVorher(m);
    });
}

// Puts back whatever sink was in place at construction, so sinks set later must already be gone.
TAbbruchZaehler::~TAbbruchZaehler()
{
    SetIEMsgSink(std::move(fVorher));
}

void Zeigen(QWidget* owner)
{
    auto f = std::make_unique<TfmJournalImpExport>(owner);
    f->ShowModal();
}

// The registered classes are searched by upper-cased name, "Journal_Zeile" as "JOURNAL_ZEILE";
// only if that finds nothing is the dictionary "Mandant" asked, with the name as given. A missing
// dictionary gives null as well.
const TRecordClassInfo* KlasseDerTabelle(const QString& tabelle)
{
    // As a table configuration finds the class it registers with.
    if (const TRecordClassInfo* c = ImpExpTabellenKlassen().value(tabelle.toUpper()))
        return c;
    TDictionary* d = Dictionaries()->GetDictByName(QStringLiteral("Mandant"));
    TTable* t = d ? d->GetTable(tabelle) : nullptr;
    return t ? t->fRecordClass : nullptr;
}

QString VorschlagDatei()
{
    return QDir::home().filePath(QStringLiteral("testexpt.txt"));
}

} // namespace JournalImpExportDialog
