/*
 * Runs the import/export dialog from loading its configurations to showing the log of a run.
 * Showing the form loads and registers the configurations and the format list, and then builds one
 * page per record class from what is registered, so registration has to come before the pages.
 * Each change on a page goes through the mode check, which decides which of the four modes can
 * run. Start then builds a writer or a reader from the pages, while a collector hooked into the
 * engine's message sink gathers the texts for the log window. Closing writes the format list back,
 * and destruction unregisters what was loaded. Two free functions open the dialog for a caller and
 * run an XML import without it.
 */
#include "app/exchange/forms/FImpExporter.h"

#include "app/exchange/engine/FibuExImSupport.h"
#include "app/exchange/engine/ImpExpConfig.h"
#include "app/exchange/engine/SharedExImHelper.h"
#include "app/exchange/engine/XMLImport.h"
#include "app/exchange/forms/FImpExportFormatEditor.h"

#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/utils/LogUtils.h"
#include "base/utils/Rtl.h"
#include "datamodel/services/ImpExpMsg.h"
#include "datamodel/services/ListenIDs.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Collects the engine's messages of the standard level and above for the log window while it
// lives; the program's own listener keeps getting them.
class TMsgSammler {
public:
    // Takes the place of the current sink and keeps the one it replaced, so messages can be passed
    // on. The sink captures this object's address, which is why copying is forbidden.
    TMsgSammler()
    {
        m_prev = SetIEMsgSink([this](const TIEMsg& m) {
            // A message of level 4 is just passed on, one of level 5 is also kept for the log
            // window.
            if (m.Level() >= 5)
                m_texte << m.Text();
            if (m_prev)
                m_prev(m);
        });
    }
    // Puts the previous sink back. Nested collectors must therefore end in the reverse order of
    // their start, or an ended one would become the sink again.
    ~TMsgSammler() { SetIEMsgSink(std::move(m_prev)); }
    TMsgSammler(const TMsgSammler&) = delete;
    TMsgSammler& operator=(const TMsgSammler&) = delete;
    const QStringList& Texte() const { return m_texte; }

private:
    // Declared first, so it starts before the constructor body sets the sink and ends after the
    // destructor body has restored the old one.
    TIEMsgSammelLauf m_lauf;
    // May be empty when no listener was set, hence the test before it is called.
    TIEMsgSink m_prev;
    QStringList m_texte;
};

// Ties the end of the wait to a scope, so an exception in the middle of a run ends it too.
struct TWaitScope {
    explicit TWaitScope(bool abort)
    {
        WaitStart();
        if (abort)
            WaitEnableAbort();
    }
    ~TWaitScope() { WaitStop(); }
};

} // namespace

// ---------------------------------------------------------------- log window

TfmErrorView::TfmErrorView(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmErrorView"));
    setWindowTitle(QStringLiteral("Imp-/Export Log"));
    auto* layout = new QVBoxLayout(this);
    edLog = new QPlainTextEdit(this);
    edLog->setObjectName(QStringLiteral("edLog"));
    edLog->setReadOnly(true);
    // Long messages scroll sideways instead of wrapping, so one line on screen stays one message.
    edLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(edLog);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    nbClose = new QPushButton(QStringLiteral("OK"), this);
    nbClose->setObjectName(QStringLiteral("nbClose"));
    knoepfe->addWidget(nbClose);
    layout->addLayout(knoepfe);
    connect(nbClose, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    resize(560, 360);
}

// ---------------------------------------------------------------- dialog

TfmImpExporter::TfmImpExporter(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmImpExporter"));
    setWindowTitle(QStringLiteral("Import/Export"));
    auto* layout = new QVBoxLayout(this);

    auto* dateiZeile = new QHBoxLayout;
    edFileName = new QLineEdit(this);
    edFileName->setObjectName(QStringLiteral("edFileName"));
    nbFileName = new QToolButton(this);
    nbFileName->setObjectName(QStringLiteral("nbFileName"));
    nbFileName->setText(QStringLiteral("..."));
    dateiZeile->addWidget(edFileName, 1);
    dateiZeile->addWidget(nbFileName);
    layout->addLayout(dateiZeile);
    ConnectGuarded(nbFileName, &QToolButton::clicked, [this] { ChooseFile(); });

    // Stays empty until the form is shown, because the pages need the registered configurations.
    pcAll = new QTabWidget(this);
    pcAll->setObjectName(QStringLiteral("pcAll"));
    layout->addWidget(pcAll, 1);

    // The templates stay hidden; each page gets copies of them.
    auto* vorlagen = new QWidget(this);
    vorlagen->hide();
    // The templates are children of the hidden widget and go with it; their texts and settings are
    // read whenever a page is built.
    lbImpExp = new QLabel(QStringLiteral("&Imp-/Exporter:"), vorlagen);
    edImpExporter = new QComboBox(vorlagen);
    lbFormat = new QLabel(QStringLiteral("&Formatierung:"), vorlagen);
    edImpExpFm = new QComboBox(vorlagen);
    lbZeilenID = new QLabel(QStringLiteral("Datenidentifikation:"), vorlagen);
    edZeilenID = new QLineEdit(vorlagen);

    auto* modi = new QHBoxLayout;
    // The four radio buttons share the dialog as parent, and Qt makes such siblings exclusive:
    // checking one unchecks the others. The mode check relies on this when it moves the choice.
    cbStdExport = new QRadioButton(QStringLiteral("Export"), this);
    cbStdExport->setObjectName(QStringLiteral("cbStdExport"));
    cbExtExport = new QRadioButton(QStringLiteral("erweiterter Export"), this);
    cbExtExport->setObjectName(QStringLiteral("cbExtExport"));
    cbImport = new QRadioButton(QStringLiteral("Import"), this);
    cbImport->setObjectName(QStringLiteral("cbImport"));
    cbExtImport = new QRadioButton(QStringLiteral("erweiterter Import"), this);
    cbExtImport->setObjectName(QStringLiteral("cbExtImport"));
    // Just the starting choice; the mode check moves it on when the pages lack formats or the
    // dialog may only export.
    cbImport->setChecked(true);
    for (QRadioButton* b : {cbStdExport, cbExtExport, cbImport, cbExtImport})
        modi->addWidget(b);
    modi->addStretch();
    layout->addLayout(modi);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    nbStart = new QPushButton(QStringLiteral("Start"), this);
    nbStart->setObjectName(QStringLiteral("nbStart"));
    nbCancel = new QPushButton(QStringLiteral("Schließen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    knoepfe->addWidget(nbStart);
    knoepfe->addWidget(nbCancel);
    layout->addLayout(knoepfe);
    ConnectGuarded(nbStart, &QPushButton::clicked, [this] {
        // Brings the checked mode in line with the pages as they stand now, since the run reads
        // its mode from the radio buttons.
        UpdateModeButtons();
        StartImpExport();
    });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { Close(); });
    resize(520, 300);
}

TfmImpExporter::~TfmImpExporter()
{
    // The registrations must go before the members free the objects behind them. After a failed
    // FormShow this is a second call, which finds the pointers empty and does nothing.
    ReleaseConfigs();
}

// Takes each object down in the same order: unregister while it lives, clear the global pointer to
// it, then free it. Any of the three may be missing, so it also serves a start that broke off
// halfway.
void TfmImpExporter::ReleaseConfigs()
{
    // The second configuration goes as well, so that nothing of the dialog stays registered.
    if (fConfigSecond) {
        fConfigSecond->UnregisterAll();
        // The global is cleared only while it points at this dialog's object; if something else
        // has been put there since, it stays.
        if (glbImpExpConfigSecond == fConfigSecond.get())
            glbImpExpConfigSecond = nullptr;
        fConfigSecond.reset();
    }
    if (fConfigMain) {
        fConfigMain->UnregisterAll();
        if (glbImpExpConfigMain == fConfigMain.get())
            glbImpExpConfigMain = nullptr;
        fConfigMain.reset();
    }
    if (localFormatList) {
        localFormatList->UnregisterAll();
        localFormatList.reset();
    }
}

// A missing file gives an empty configuration, while an existing one gives whatever loading
// returns. That can be null, so FormShow tests for it.
std::unique_ptr<TImpExporterConfig> TfmImpExporter::CreateImpExpConfig(const QString& fileName)
{
    if (!QFileInfo::exists(fileName))
        return std::make_unique<TImpExporterConfig>();
    return LoadImpExpObject<TImpExporterConfig>(fileName);
}

std::unique_ptr<TImpExporterFormatList> TfmImpExporter::CreateImpExpFormatList(const QString& fileName)
{
    std::unique_ptr<TImpExporterFormatList> l;
    if (QFileInfo::exists(fileName))
        l = LoadImpExpObject<TImpExporterFormatList>(fileName);
    // Null here means that the file was missing or loading gave nothing; either way the caller
    // gets a usable list and needs no null test.
    return l ? std::move(l) : std::make_unique<TImpExporterFormatList>();
}

// Call this before the dialog is shown, because FormShow builds the pages from the entries present
// then.
void TfmImpExporter::AddRecordClass(const TRecordClassInfo* recClass)
{
    auto i = std::make_unique<TRecClassInfo>();
    i->RecClass = recClass;
    // Level 1 marks an entry as given by the caller; InitRecordClassPages keeps these and drops
    // the others when it rebuilds.
    i->deep = 1;
    RecordClasses.push_back(std::move(i));
}

void TfmImpExporter::FormShow()
{
    TFormBase::FormShow();
    {
        TWaitScope wait(false);
        try {
            // The second configuration is optional: without a name or a file it is skipped
            // silently, unlike the main one below.
            if (!ImpExportConfigFile2.isEmpty() && QFileInfo::exists(ImpExportConfigFile2)) {
                fConfigSecond = CreateImpExpConfig(ImpExportConfigFile2);
                if (fConfigSecond) {
                    glbImpExpConfigSecond = fConfigSecond.get();
                    fConfigSecond->RegisterAll();
                }
            }
            // Tested here because CreateImpExpConfig would answer a missing file with an empty
            // configuration, and the dialog would open with nothing to choose instead of an error.
            if (!QFileInfo::exists(ImpExportConfigFile))
                throw Exception(QStringLiteral("Konfiguration ") + ImpExportConfigFile + QStringLiteral(" nicht gefunden!"));
            fConfigMain = CreateImpExpConfig(ImpExportConfigFile);
            if (!fConfigMain)
                throw Exception(QStringLiteral("Konfiguration ") + ImpExportConfigFile + QStringLiteral(" konnte nicht gelesen werden!"));
            glbImpExpConfigMain = fConfigMain.get();
            fConfigMain->RegisterAll();
            // Without a format file yet the list starts empty and is written on close, so that
            // formats made in the dialog are kept.
            if (!ImpExportFormatFile.isEmpty()) {
                localFormatList = CreateImpExpFormatList(ImpExportFormatFile);
                localFormatList->RegisterAll();
            }
        } catch (...) {
            // Whatever was registered before the failure is taken back at once, so a dialog that
            // failed to open leaves no registrations behind.
            ReleaseConfigs();
            throw;
        }
        // Comes last because the pages fill their lists from the registered import/exporters and
        // formats.
        InitRecordClassPages();
    }
}

// Builds the pages from scratch, so it may run again on a dialog that already has some. Derived
// dialogs add their deeper levels through DoAddSubConfigs, between the cleanup and the building.
void TfmImpExporter::InitRecordClassPages()
{
    while (pcAll->count() > 0) {
        QWidget* p = pcAll->widget(0);
        pcAll->removeTab(0);
        // removeTab only takes the page out of the tab widget, so the page and its edits have to
        // be deleted here.
        delete p;
    }
    // Entries of deeper levels go, so that DoAddSubConfigs can add them afresh without doubling
    // them.
    std::erase_if(RecordClasses, [](const std::unique_ptr<TRecClassInfo>& i) { return i->deep != 1; });
    for (auto& i : RecordClasses) {
        // The edits were deleted with their pages. Null also tells SetupRecordClassPage to build a
        // new page instead of refilling an old one.
        i->edImpExp = nullptr;
        i->edImpExpFm = nullptr;
        i->edZeilenID = nullptr;
    }
    DoAddSubConfigs();
    for (int i = 0; i < PageCount(); ++i)
        SetupRecordClassPage(i);
    UpdateModeButtons();
}

// Copies what any widget has, then what belongs to a line edit or combo box. The casts give null
// for other kinds, so a mismatched pair gets the common part alone. The items of a combo box are
// not copied.
void TfmImpExporter::CopyEditSettings(QWidget* source, QWidget* dest)
{
    dest->setFont(source->font());
    dest->setEnabled(source->isEnabled());
    dest->setMinimumWidth(source->sizeHint().width());
    if (auto* s = qobject_cast<QLineEdit*>(source))
        if (auto* d = qobject_cast<QLineEdit*>(dest))
            d->setReadOnly(s->isReadOnly());
    if (auto* s = qobject_cast<QComboBox*>(source))
        if (auto* d = qobject_cast<QComboBox*>(dest))
            d->setEditable(s->isEditable());
}

void TfmImpExporter::CopyLabelSettings(QLabel* source, QLabel* dest)
{
    dest->setText(source->text());
    dest->setFont(source->font());
    dest->setEnabled(source->isEnabled());
}

// Builds the page on the first call for an entry; later calls keep the widgets and just refill the
// lists.
void TfmImpExporter::SetupRecordClassPage(int index)
{
    TRecClassInfo& info = Page(index);
    if (!info.edImpExp) {
        auto* seite = new QWidget(pcAll);
        QFont f = seite->font();
        f.setPixelSize(11);
        seite->setFont(f);
        const QString tabelle = info.RecClass && info.RecClass->TableInfo() ? info.RecClass->TableInfo()->name : QString();
        pcAll->addTab(seite, tabelle);
        auto* grid = new QGridLayout(seite);
        // Puts a label and its edit into one grid row. With the buddy set, the letter after & in
        // the template's text becomes the shortcut that jumps to the edit, as Alt+F does for
        // "&Formatierung:".
        auto label = [&](QLabel* vorlage, QWidget* buddy, int zeile) {
            auto* l = new QLabel(seite);
            CopyLabelSettings(vorlage, l);
            l->setBuddy(buddy);
            grid->addWidget(l, zeile, 0);
            grid->addWidget(buddy, zeile, 1);
            return l;
        };
        info.edImpExp = new QComboBox(seite);
        info.edImpExp->setObjectName(QStringLiteral("edImpExporter"));
        info.edImpExp->setProperty("tag", index);
        CopyEditSettings(edImpExporter, info.edImpExp);
        label(lbImpExp, info.edImpExp, 0);
        info.edImpExpFm = new QComboBox(seite);
        info.edImpExpFm->setObjectName(QStringLiteral("edImpExpFm"));
        CopyEditSettings(edImpExpFm, info.edImpExpFm);
        label(lbFormat, info.edImpExpFm, 1);
        // The format browse: choose, make, change and delete the import/exporter's formats.
        auto* nbFormate = new QToolButton(seite);
        nbFormate->setObjectName(QStringLiteral("nbImpExpFm"));
        nbFormate->setText(QStringLiteral("..."));
        grid->addWidget(nbFormate, 1, 2);
        ConnectGuarded(nbFormate, &QToolButton::clicked, [this, index] { FormateBearbeiten(index); });
        info.edZeilenID = new QLineEdit(seite);
        info.edZeilenID->setObjectName(QStringLiteral("edZeilenID"));
        CopyEditSettings(edZeilenID, info.edZeilenID);
        QLabel* idLabel = label(lbZeilenID, info.edZeilenID, 2);
        // With a single page there is nothing to tell lines apart by, so the identification is
        // hidden, and UpdateModeButtons does not ask for it either.
        const bool mehrere = PageCount() > 1;
        idLabel->setVisible(mehrere);
        info.edZeilenID->setVisible(mehrere);
        grid->setRowStretch(3, 1);

        // The entry lives on the heap behind a unique_ptr, so this pointer stays good even if the
        // vector grows and moves its elements.
        TRecClassInfo* p = &info;
        connect(info.edImpExp, &QComboBox::currentTextChanged, this, [this, index] {
            UpdateFormatSelection(index);
            UpdateModeButtons();
        });
        connect(info.edImpExpFm, &QComboBox::currentTextChanged, this, [this] { UpdateModeButtons(); });
        // Fires on Enter or when the edit loses focus, so ZeilenID and the modes follow the
        // finished text and not each keystroke.
        connect(info.edZeilenID, &QLineEdit::editingFinished, this, [this, p] {
            p->ZeilenID = p->edZeilenID->text();
            UpdateModeButtons();
        });
    }
    // The import/exporters registered for the record kind, the first one chosen.
    const QSignalBlocker block(info.edImpExp);
    // Signals are blocked while the list is refilled, otherwise the handler would run on
    // half-filled lists. That is why UpdateFormatSelection is called by hand at the end.
    info.edImpExp->clear();
    info.edImpExp->addItems(info.RecClass ? GetRegisteredDataNames(info.RecClass) : QStringList());
    info.edImpExp->setCurrentIndex(info.edImpExp->count() > 0 ? 0 : -1);
    UpdateFormatSelection(index);
}

// Opens the format browse for the page's import/exporter and takes its choice over. Without an
// import/exporter there are no formats to show, so nothing opens.
void TfmImpExporter::FormateBearbeiten(int index)
{
    TRecClassInfo& info = Page(index);
    const QString ie = info.edImpExp->currentText();
    if (ie.isEmpty())
        return;
    // A format file that does not exist yet is written with the formats made here.
    if (!localFormatList && !ImpExportFormatFile.isEmpty())
        localFormatList = std::make_unique<TImpExporterFormatList>();
    QPointer<TfmImpExpFmB> b(TFormBase::CreateForm<TfmImpExpFmB>(this));
    b->ImpExporterName = ie;
    b->FormatList = localFormatList.get();
    b->FormatName = info.edImpExpFm->currentText();
    const int r = b->ShowModal();
    // Copied out before the browse is deleted.
    const QString gewaehlt = b->FormatName;
    delete b.data();
    // Refilled after Cancel too, since formats may have been made or deleted meanwhile. Refilling
    // selects the first format, so the chosen name has to be set after it.
    UpdateFormatSelection(index);
    if (r == mrOk)
        info.edImpExpFm->setCurrentText(gewaehlt);
    UpdateModeButtons();
}

// Fills the format list for the chosen import/exporter and selects the first entry. The format
// edit's signals are blocked meanwhile, so the caller has to run UpdateModeButtons afterwards.
void TfmImpExporter::UpdateFormatSelection(int index)
{
    TRecClassInfo& info = Page(index);
    const QString ie = info.edImpExp->currentText();
    const QStringList formate = ie.isEmpty() ? QStringList() : GetImpExpFormatNames(ie);
    const QSignalBlocker block(info.edImpExpFm);
    info.edImpExpFm->clear();
    if (!formate.isEmpty()) {
        info.edImpExpFm->addItems(formate);
        info.edImpExpFm->setCurrentIndex(0);
        info.edZeilenID->setEnabled(true);
        // Shows the identification kept in the entry again, so changing the import/exporter does
        // not lose it.
        info.edZeilenID->setText(info.ZeilenID);
    } else
        info.edZeilenID->setEnabled(false);
}

// Derives two states from the pages: complete when each has an import/exporter, withFormats when
// each also has a format and, with several pages, an identification. The extended modes and Start
// need the first, the plain modes the second. Example: two pages with formats, one of them without
// an identification, are complete but not withFormats, so a checked Import moves to the extended
// import and Start stays enabled.
void TfmImpExporter::UpdateModeButtons()
{
    // Without a page there is nothing to run.
    bool complete = PageCount() > 0;
    for (auto& i : RecordClasses)
        if (!i->edImpExp || i->edImpExp->currentText().isEmpty()) {
            complete = false;
            break;
        }
    bool withFormats = complete;
    for (auto& i : RecordClasses)
        if (!i->edImpExpFm || i->edImpExpFm->currentText().isEmpty() || (PageCount() > 1 && i->ZeilenID.isEmpty()))
            withFormats = false;
    // Moves the choice off the plain modes before they are disabled below. It is not moved back
    // when formats turn up later; the user then picks the plain mode again.
    if (!withFormats) {
        if (cbImport->isChecked())
            cbExtImport->setChecked(true);
        if (cbStdExport->isChecked())
            cbExtExport->setChecked(true);
    }
    // Runs after the move above, so an import without formats goes first to the extended import
    // and from there to the extended export.
    if (NurExport && (cbImport->isChecked() || cbExtImport->isChecked()))
        (withFormats ? cbStdExport : cbExtExport)->setChecked(true);
    cbImport->setEnabled(withFormats && !NurExport);
    cbStdExport->setEnabled(withFormats);
    cbExtExport->setEnabled(complete);
    cbExtImport->setEnabled(complete && !NurExport);
    nbStart->setEnabled(complete);
}

// Runs the checked mode and then shows the collected messages. The inner block ends the collector
// before the log window opens, so messages arriving while the window is open go to the previous
// sink alone.
void TfmImpExporter::StartImpExport()
{
    QStringList texte;
    {
        TMsgSammler sammler;
        const QString datei = edFileName->text();
        // A mode must be both enabled and checked to run; if none is, the log window comes up
        // without any text.
        if ((cbStdExport->isEnabled() && cbStdExport->isChecked()) || (cbExtExport->isEnabled() && cbExtExport->isChecked())) {
            std::unique_ptr<TImpExporterWriteToFile> w = TImpExporterWriteToFile::CreateForOutput(datei, true);
            TWaitScope wait(false);
            // The first page's import/exporter leads the export: it names what is written and,
            // without a hook, also supplies the cursor record.
            const QString erster = Page(0).edImpExp->currentText();
            std::unique_ptr<TRecord> root;
            if (OnCreateRootRecord)
                root.reset(OnCreateRootRecord());
            else
                root.reset(dynamic_cast<TRecord*>(CreateRegisteredObject(erster)));
            // Reached when the hook returned null, or when the registered object is missing or is
            // no TRecord.
            if (!root)
                throw EImpExpException(QStringLiteral("Export nach ") + erster + QStringLiteral(": kein Datensatz"));
            // Key and filter must be set before WriteMany walks the records, as they decide order
            // and selection.
            root->GetPB()->SetKeyNo(KeyNo);
            if (Filter)
                root->GetPB()->SetFilter(Filter);
            // The plain export hands the writer its formats. The extended one adds none and is
            // told apart by the last argument of WriteMany.
            if (cbStdExport->isChecked()) {
                // A single page adds its format under an empty name at level 1; several pages each
                // add theirs under their import/exporter's name at their own level.
                if (PageCount() == 1)
                    w->AddImpExpFormat(QString(), 1, FindImpExpFormat(erster, Page(0).edImpExpFm->currentText()));
                else
                    for (auto& i : RecordClasses)
                        w->AddImpExpFormat(i->edImpExp->currentText(), i->deep,
                                           FindImpExpFormat(i->edImpExp->currentText(), i->edImpExpFm->currentText()));
            }
            w->OnGetRealObject = OnGetRealObject;
            w->WriteMany(erster, root.get(), cbExtExport->isChecked());
        } else if ((cbImport->isEnabled() && cbImport->isChecked()) || (cbExtImport->isEnabled() && cbExtImport->isChecked())) {
            std::unique_ptr<TImpExporterReadFromFile> r = TImpExporterReadFromFile::CreateForInput(datei);
            // Unlike the export, an import can be aborted from the wait window.
            TWaitScope wait(true);
            // The extended import adds no formats, so the pages' format choices do not count
            // there.
            if (cbImport->isChecked())
                for (auto& i : RecordClasses)
                    // A page a derived dialog lets pass without an import/exporter reads nothing.
                    if (!i->edImpExp->currentText().isEmpty())
                        r->AddImpExpFormat(i->ZeilenID, i->deep, FindImpExpFormat(i->edImpExp->currentText(), i->edImpExpFm->currentText()));
            // Routes the reader's question to the virtual method. The base version leaves level
            // and format as they came, so just derived dialogs change the answer.
            r->OnGetImpExpFormatLevel = [this](const QString& text, int32_t& level, TBaseImpExpFormat*& format) {
                DoGetImpExpFormatLevel(text, level, format);
            };
            // The hook's answer is not asked: derived dialogs prepare and finish in the two hooks.
            BeforeImport();
            r->StartReading();
            AfterImport();
            // Freeing the reader settles the error file before the log is shown.
            r.reset();
        }
        // Taken while the collector still lives, but after the reader or writer is gone, so
        // messages from freeing them are included.
        texte = sammler.Texte();
    }
    std::unique_ptr<TfmErrorView> log(TFormBase::CreateForm<TfmErrorView>(this));
    log->edLog->setPlainText(texte.join(u'\n'));
    log->ShowModal();
}

void TfmImpExporter::FormClose(TCloseAction& action)
{
    TFormBase::FormClose(action);
    // Asks for the form to be freed on close, whatever the base class chose; callers therefore
    // hold it through a QPointer.
    action = caFree;
    // Saves on any close, not just after a run, because formats are edited in place in the list.
    if (localFormatList)
        SaveFormatList();
}

void TfmImpExporter::SaveFormatList()
{
    const QFileInfo fi(ImpExportFormatFile);
    // The backup sits beside the file and just the last suffix is replaced: ImpExpFm.cfg becomes
    // ImpExpFm.bak, and a.b.cfg becomes a.b.bak.
    const QString bak = fi.path() + u'/' + fi.completeBaseName() + QStringLiteral(".bak");
    // On the first save there is no old file, so the backup step is skipped and the writer is told
    // so.
    const bool hatteAlte = QFile::exists(ImpExportFormatFile);
    try {
        // The previous file is only written over once it is safe as .bak.
        if (hatteAlte && !AlsBakBehalten(ImpExportFormatFile, bak))
            throw Exception(QStringLiteral("Datei ") + ImpExportFormatFile + QStringLiteral(" kann nicht umbenannt werden"));
        SchreibeFormatListe(ImpExportFormatFile, bak, hatteAlte, *localFormatList);
    } catch (const Exception& e) {
        // A failed save is reported and goes no further, so the dialog still closes.
        UiServices().MessageBox(QStringLiteral("Format konnte nicht gespeichert werden! ") + e.Message(), QStringLiteral("Warnung"),
                                MB_OK | MB_ICONWARNING);
    }
}

void TfmImpExporter::ChooseFile()
{
    TFileDialogRequest r;
    r.filter = QStringLiteral("Text-Dateien|*.txt|Alle-Dateien|*.*");
    r.fileName = edFileName->text();
    // Opens in the folder of the name already entered; with an empty edit the folder is left open.
    // Cancelling keeps the edit as it was.
    r.initialDir = edFileName->text().isEmpty() ? QString() : QFileInfo(edFileName->text()).absolutePath();
    if (UiServices().FileDialog(r))
        edFileName->setText(r.fileName);
}

namespace FImpExporter {

void ImpExportieren(const QString& configFile, const QString& configFile2, const QString& formatFile,
                    const std::vector<const TRecordClassInfo*>& recordClasses)
{
    // The form may free itself on close. The QPointer then turns null and the deletes below do
    // nothing, which avoids freeing it twice.
    QPointer<TfmImpExporter> f(TFormBase::CreateForm<TfmImpExporter>());
    // File names and record classes must be set before ShowModal, because FormShow reads them to
    // load the configurations and build the pages.
    f->ImpExportConfigFile = configFile;
    f->ImpExportConfigFile2 = configFile2;
    f->ImpExportFormatFile = formatFile;
    for (const TRecordClassInfo* c : recordClasses)
        f->AddRecordClass(c);
    try {
        f->ShowModal();
    } catch (...) {
        // An error while the dialog is shown still frees the form, and its destructor takes the
        // registrations back before the error goes on.
        delete f.data();
        throw;
    }
    delete f.data();
}

void ImportXMLFile(const QString& fileName, const TXMLErlaubnis& erlaubnis)
{
    // The import writes its messages into the log: a check that would ask the user sends them.
    TIEMsgSammelLauf lauf;
    TWaitScope warten(false);
    WaitInit(-1, -1, QStringLiteral("XML-Import..."));
    TXMLImport importer;
    // The permissions are handed over before the import starts, so they hold from the first record
    // of the document on.
    importer.fTabelleErlaubt = erlaubnis.tabelle;
    importer.fEntfernenErlaubt = erlaubnis.entfernen;
    importer.fMethodeErlaubt = erlaubnis.methode;
    // Clears the log and stamps it; every problem of the document goes into it.
    TSharedExImHelper helfer;
    // Connects the log to the importer before ImportFromFile, so that problems found right at the
    // start are written into it.
    helfer.ApplyTo(&importer);
    helfer.Log().setBezeichnung(QStringLiteral("XML-Import von %1").arg(fileName));
    importer.ImportFromFile(fileName);
}

} // namespace FImpExporter

bool GetFormularKategorieID(int listID, int32_t& id)
{
    // An unknown list gives no category to add, so no ID that would name some other category.
    TFormularKategorie kategorie = fkAN;
    if (!ListenKategorie(listID, kategorie))
        return false;
    // The ID is the category's number plus a fixed base: category 3 gives the base plus 3. On a
    // false return the caller's id is left untouched.
    id = int32_t(kategorie) + EIDTFormularKategorie;
    return true;
}
