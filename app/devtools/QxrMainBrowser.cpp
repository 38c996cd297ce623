#include "app/devtools/QxrMainBrowser.h"

#include "base/controls/RecordStepButtons.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccSchema.h"
#include "base/utils/IniFiles.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/utils/Rtl.h"
#include "base/values/Values.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <cstring>
#include <limits>
#include <optional>

namespace {

// The description the class object carries; every record object brings its own.
TTableInfo& LeereInfo()
{
    static TTableInfo info;
    return info;
}

constexpr int16_t opGetEqual = 5, opNext = 6, opPrev = 7, opGreater = 8, opGreaterEqual = 9, opFirst = 12, opLast = 13;
constexpr int16_t opStepFirst = 33, opStepNext = 24;
// Get-equal with the multiple-record no-wait lock.
constexpr int16_t opGetEqualLockNoWait = 405;
const QString kSection = QStringLiteral("QxrBrowser");
const QString kDirectory = QStringLiteral("Directory");
const QString kCRLF = QStringLiteral("<CRLF>");
// Time values in the export file, to the millisecond.
const QString kTimeFormat = QStringLiteral("hh:nn:ss,zzz");
// More entries of an enumeration than a hint lists.
constexpr int kEnumHintEntries = 21;

bool IsTextKind(uint8_t dataType) { return dataType == 0 || dataType == 11 || dataType == 12 || dataType == 21; }
bool IsDateKind(uint8_t dataType) { return dataType == 3 || dataType == 20 || dataType == 30; }

void Fehler(const QString& text) { UiServices().MessageBox(text, QStringLiteral("Error"), MB_OK | MB_ICONERROR); }

QString MitTrenner(QString dir)
{
    while (dir.size() > 1 && dir.endsWith(u'/'))
        dir.chop(1);
    return dir.endsWith(u'/') ? dir : dir + u'/';
}

// The catalogue's field file of a folder, whatever case its name has on disk.
QString FieldDdf(const QString& dir)
{
    const QDir d(dir);
    for (const QString& name : d.entryList(QDir::Files))
        if (name.compare(QLatin1String("field.ddf"), Qt::CaseInsensitive) == 0)
            return d.filePath(name);
    return QString();
}

// The field's value as one cell of the export file.
QString ExportText(TRecord* rec, TField* field)
{
    try {
        std::unique_ptr<TValue> v = rec->CreateValueOfField(field->fName);
        auto* zeit = dynamic_cast<TValueTime*>(v.get());
        QString s = zeit ? zeit->GetAsStringFmt(kTimeFormat) : v->GetAsString();
        s.replace(QStringLiteral("\r\n"), kCRLF);
        return s;
    } catch (const std::exception&) {
        return QStringLiteral("Fehler");
    }
}

// A cell of the import file into its field: a time in the export's format "hh:nn:ss,zzz", anything
// else (and a time in the plain format) as the value's own text.
void ImportText(TValue* v, const QString& text)
{
    static const QRegularExpression zeitMuster(QStringLiteral("^(\\d{1,2}):(\\d{1,2}):(\\d{1,2}),(\\d{1,3})$"));
    if (auto* zeit = dynamic_cast<TValueTime*>(v)) {
        const QRegularExpressionMatch m = zeitMuster.match(text);
        if (m.hasMatch()) {
            const int h = m.captured(1).toInt(), n = m.captured(2).toInt(), sek = m.captured(3).toInt();
            const int ms = m.captured(4).leftJustified(3, u'0').toInt();
            if (h > 23 || n > 59 || sek > 59)
                throw EConvertError(QStringLiteral("'%1' ist keine gültige Zeit").arg(text));
            zeit->SetAsDateTime(TDateTime::EncodeTime(h, n, sek, ms));
            return;
        }
    }
    v->SetAsString(text);
}

// One engine call with that status tolerated besides the record's own.
template <class F>
void Toleriert(TMkPB* pb, int16_t status, F call)
{
    const bool schon = pb->StatusFilter() && pb->StatusFilter()->IsIn(status);
    pb->InclStatusFilter({status});
    try {
        call();
    } catch (...) {
        if (!schon)
            pb->ExclStatusFilter({status});
        throw;
    }
    if (!schon)
        pb->ExclStatusFilter({status});
}

// Reads the record at its physical position with that key number, so that among equal keys it
// is that very record; by its key (with the fallback operation) when the position is gone or
// now holds another record.
void ReadRecordAt(TRecord* rec, int keyNo, const TKeyBuffer& key, int32_t position, int16_t fallback = opGetEqual)
{
    TMkPB* pb = rec->GetPB();
    pb->SetKeyNo(int8_t(keyNo));
    if (position >= 0) {
        Toleriert(pb, 43, [&] { pb->GetDirect(position); });
        if (pb->status() == 0) {
            TKeyBuffer jetzt;
            rec->ExtractToKeyBuffer(keyNo, jetzt);
            if (jetzt.len == key.len && std::memcmp(jetzt.key, key.key, key.len) == 0)
                return;
        }
    }
    pb->SetKeyNo(int8_t(keyNo));
    pb->keyBuffer() = key;
    pb->Get(fallback);
}

// Qt's own code is not exception-safe: a handler's error goes to the application's exception
// dialog instead of unwinding through the signal.
template <class Sender, class Signal, class F>
void Geschuetzt(QObject* ziel, Sender* sender, Signal signal, F f)
{
    QObject::connect(sender, signal, ziel, [ziel, f](auto&&...) { TApplication::Instance().Guard(ziel, f); });
}

} // namespace

QK_DEFINE_CLASS_EX(TBrowserRecord, "QxrMainBrowser", [](auto& m) { m.SetTableInfo(&LeereInfo()); })

TBrowserRecord::TBrowserRecord() { Init(); }
TBrowserRecord::TBrowserRecord(PTableInfo info, bool keepIds) : fInfo(info), fKeepIds(keepIds) { Init(); }
PTableInfo TBrowserRecord::GetTableInfo() { return fInfo ? fInfo : &LeereInfo(); }
void TBrowserRecord::ClearAutoIncs()
{
    if (!fKeepIds)
        TGenRecord::ClearAutoIncs();
}

TRelate* HasSimpleRelation(TTable* table, TField* field)
{
    if (!table || !field)
        return nullptr;
    for (int i = 0; i < table->GetRelationCount(); ++i) {
        TRelate* r = table->GetRelation(i);
        if (r->fDTable == table && r->fDIndex && r->fDIndex->GetSegmentCount() == 1
            && r->fDIndex->GetSegment(0)->fField == field)
            return r;
    }
    return nullptr;
}

namespace {

// The tool-tips of the browser and its editors as a developer reads them: at once, until the
// mouse leaves the control, the next one 50 ms after. The rest of the program keeps its own.
class TBrowserHinweise : public QObject {
public:
    explicit TBrowserHinweise(QWidget* browser) : QObject(browser), fBrowser(browser)
    {
        fNaechster.setSingleShot(true);
        fNaechster.setInterval(kNaechsterMs);
        // The mouse leaving the control first stops the timer.
        connect(&fNaechster, &QTimer::timeout, this, [this] {
            if (fWartend)
                zeigen(fWartend);
        });
        qApp->installEventFilter(this);
    }
    ~TBrowserHinweise() override { qApp->removeEventFilter(this); }
    static constexpr int kNaechsterMs = 50;

    bool eventFilter(QObject* o, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        if (t != QEvent::Enter && t != QEvent::Leave && t != QEvent::ToolTip)
            return false;
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->toolTip().isEmpty() || !gehoertDazu(w))
            return false;
        if (t == QEvent::ToolTip)
            return true; // shown here already, not again after the usual delay
        if (t == QEvent::Enter) {
            // A tip that was just shown: the next one follows after the short pause.
            if (QToolTip::isVisible() || (fVerborgen.isValid() && fVerborgen.elapsed() < 500)) {
                QToolTip::hideText();
                fWartend = w;
                fNaechster.start();
            } else {
                zeigen(w);
            }
        } else {
            fNaechster.stop();
            fWartend = nullptr;
            if (QToolTip::isVisible()) {
                QToolTip::hideText();
                fVerborgen.start();
            }
        }
        return false;
    }

private:
    bool gehoertDazu(const QWidget* w) const
    {
        for (const QWidget* p = w; p; p = p->parentWidget())
            if (p == fBrowser)
                return true;
        return false;
    }
    static void zeigen(QWidget* w)
    {
        // Until the mouse leaves the control: no time of its own.
        QToolTip::showText(QCursor::pos(), w->toolTip(), w, w->rect(), std::numeric_limits<int>::max());
    }

    QWidget* fBrowser;
    QPointer<QWidget> fWartend;
    QTimer fNaechster;
    QElapsedTimer fVerborgen;
};

} // namespace

TfmQxrMainBrowser::TfmQxrMainBrowser(const TQxrBrowserSettings& settings, QWidget* owner)
    : QWidget(nullptr, Qt::Window), fSettings(settings)
{
    setObjectName(QStringLiteral("fmQxrMainBrowser"));
    setAttribute(Qt::WA_DeleteOnClose);
    // No parent window: the desktop gives a window without one a task-bar button of its own.
    if (owner)
        connect(owner, &QObject::destroyed, this, [this] { delete this; });
    new TBrowserHinweise(this);
    auto* haupt = new QVBoxLayout(this);
    auto* oben = new QHBoxLayout;
    edDatabaseDir = new QLineEdit(this);
    edDatabaseDir->setObjectName(QStringLiteral("edDatabaseDir"));
    nbLookForDir = new QPushButton(QStringLiteral("..."), this);
    nbOpenDict = new QPushButton(QStringLiteral("Open Dictionary"), this);
    nbCloseDict = new QPushButton(QStringLiteral("Close Dictionary"), this);
    lbUsername = new QLabel(QStringLiteral("Username:"), this);
    edOwner = new QLineEdit(this);
    for (QWidget* w : std::initializer_list<QWidget*> {edDatabaseDir, nbLookForDir, nbOpenDict, nbCloseDict, lbUsername, edOwner})
        oben->addWidget(w);
    haupt->addLayout(oben);

    auto* mitte = new QHBoxLayout;
    lbAllTables = new QListWidget(this);
    lbAllTables->setObjectName(QStringLiteral("lbAllTables"));
    lbAllTables->setMaximumWidth(200);
    lbAllTables->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* acOpen = new QAction(QStringLiteral("&Open"), lbAllTables);
    acOpen->setShortcut(Qt::Key_Return);
    acOpen->setShortcutContext(Qt::WidgetShortcut);
    auto* acRel = new QAction(QStringLiteral("&List relations"), lbAllTables);
    acRel->setShortcut(Qt::CTRL | Qt::Key_L);
    acRel->setShortcutContext(Qt::WidgetShortcut);
    auto* acLock = new QAction(QStringLiteral("Lock Info"), lbAllTables);
    lbAllTables->addActions({acOpen, acRel, acLock});
    const auto gewaehlt = [this] { return lbAllTables->currentItem() ? lbAllTables->currentItem()->text() : QString(); };
    Geschuetzt(this, acOpen, &QAction::triggered, [this, gewaehlt] { OpenTable(gewaehlt()); });
    Geschuetzt(this, acRel, &QAction::triggered, [this, gewaehlt] { ListRelations(gewaehlt()); });
    Geschuetzt(this, acLock, &QAction::triggered, [this] { LockInfo(); });
    Geschuetzt(this, lbAllTables, &QListWidget::itemDoubleClicked, [this, gewaehlt] { OpenTable(gewaehlt()); });
    mitte->addWidget(lbAllTables);

    auto* rechts = new QVBoxLayout;
    auto* kopf = new QHBoxLayout;
    lbTabName = new QLabel(this);
    cbIndices = new QComboBox(this);
    kopf->addWidget(lbTabName);
    kopf->addWidget(cbIndices);
    rechts->addLayout(kopf);
    lvDaten = new QTreeWidget(this);
    lvDaten->setObjectName(QStringLiteral("lvDaten"));
    lvDaten->setRootIsDecorated(false);
    lvDaten->setContextMenuPolicy(Qt::ActionsContextMenu);
    const auto aktion = [this](const QString& text, QKeySequence key, void (TfmQxrMainBrowser::*fn)()) {
        auto* a = new QAction(text, lvDaten);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WidgetShortcut);
        }
        Geschuetzt(this, a, &QAction::triggered, [this, fn] { (this->*fn)(); });
        lvDaten->addAction(a);
    };
    aktion(QStringLiteral("&Löschen"), QKeySequence(Qt::Key_Delete), &TfmQxrMainBrowser::RemoveRecord);
    aktion(QStringLiteral("&Ändern"), QKeySequence(Qt::Key_Return), &TfmQxrMainBrowser::EditRecord);
    aktion(QStringLiteral("&Neu"), QKeySequence(Qt::Key_Insert), &TfmQxrMainBrowser::NewRecord);
    aktion(QStringLiteral("Alle Löschen"), QKeySequence(), &TfmQxrMainBrowser::RemoveAll);
    aktion(QStringLiteral("Export"), QKeySequence(), &TfmQxrMainBrowser::Export);
    aktion(QStringLiteral("Import"), QKeySequence(), &TfmQxrMainBrowser::Import);
    Geschuetzt(this, lvDaten, &QTreeWidget::itemDoubleClicked, [this] { EditRecord(); });
    rechts->addWidget(lvDaten);

    auto* suche = new QHBoxLayout;
    edFeldName = new QLineEdit(QStringLiteral("ID"), this);
    edFeldInhalt = new QLineEdit(QStringLiteral("1"), this);
    sbsearch = new QPushButton(QStringLiteral("Search next"), this);
    cbUseIndex = new QCheckBox(QStringLiteral("use Index"), this);
    cbUseIndex->setChecked(true);
    suche->addWidget(edFeldName);
    suche->addWidget(new QLabel(QStringLiteral("="), this));
    for (QWidget* w : std::initializer_list<QWidget*> {edFeldInhalt, sbsearch, cbUseIndex})
        suche->addWidget(w);
    rechts->addLayout(suche);
    auto* blaettern = new QHBoxLayout;
    nbFirst = new QPushButton(QStringLiteral("first"), this);
    nbPrev = new QPushButton(QStringLiteral("-10"), this);
    nbPlusEins = new QPushButton(QStringLiteral("+1"), this);
    nbNext = new QPushButton(QStringLiteral("+10"), this);
    nbLast = new QPushButton(QStringLiteral("Last"), this);
    nbUpdate = new QPushButton(QStringLiteral("upd."), this);
    for (QWidget* w : std::initializer_list<QWidget*> {nbFirst, nbPrev, nbPlusEins, nbNext, nbLast, nbUpdate})
        blaettern->addWidget(w);
    ProgressBar = new QProgressBar(this);
    blaettern->addWidget(ProgressBar);
    rechts->addLayout(blaettern);
    mitte->addLayout(rechts);
    haupt->addLayout(mitte);

    Geschuetzt(this, nbLookForDir, &QPushButton::clicked, [this] { LookForDir(); });
    Geschuetzt(this, nbOpenDict, &QPushButton::clicked, [this] { OpenDict(); });
    Geschuetzt(this, nbCloseDict, &QPushButton::clicked, [this] { CloseDict(); });
    Geschuetzt(this, nbFirst, &QPushButton::clicked, [this] { First(); });
    Geschuetzt(this, nbPrev, &QPushButton::clicked, [this] { MinusTen(); });
    Geschuetzt(this, nbPlusEins, &QPushButton::clicked, [this] { PlusOne(); });
    Geschuetzt(this, nbNext, &QPushButton::clicked, [this] { PlusTen(); });
    Geschuetzt(this, nbLast, &QPushButton::clicked, [this] { Last(); });
    Geschuetzt(this, nbUpdate, &QPushButton::clicked, [this] { Update(); });
    Geschuetzt(this, sbsearch, &QPushButton::clicked, [this] { SearchNext(); });
    connect(cbIndices, qOverload<int>(&QComboBox::activated), this,
            [this](int entry) { TApplication::Instance().Guard(this, [this, entry] { IndexChanged(entry); }); });

    nbCloseDict->setEnabled(false);
    SetRecordControls(false);
    fInfo.db = &fDictRef;
    for (TTableInfo& ti : fLevelInfo)
        ti.db = &fDictRef;
}

TfmQxrMainBrowser::~TfmQxrMainBrowser()
{
    fRec.reset();
    fEnum.reset();
    fDictRef = nullptr;
    fDict.reset();
}

void TfmQxrMainBrowser::showEvent(QShowEvent* e)
{
    setWindowTitle(QStringLiteral("Qxr - bTrieve bRowser V0.19ß"));
    TIniFile ini(fSettings.iniFile);
    edOwner->setText(ini.ReadString(kSection, QStringLiteral("Owner"), fSettings.defaultOwner));
    edDatabaseDir->setText(ini.ReadString(kSection, kDirectory, MitTrenner(fSettings.defaultDir)));
    fEditorLevel = 1;
    QWidget::showEvent(e);
}

void TfmQxrMainBrowser::closeEvent(QCloseEvent* e)
{
    CloseDict();
    TIniFile ini(fSettings.iniFile);
    ini.WriteString(kSection, kDirectory, edDatabaseDir->text());
    QWidget::closeEvent(e);
}

void TfmQxrMainBrowser::SetRecordControls(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*> {cbIndices, lvDaten, edFeldName, edFeldInhalt, sbsearch, cbUseIndex,
                                                        nbFirst, nbPrev, nbPlusEins, nbNext, nbLast, nbUpdate})
        w->setEnabled(on);
}

void TfmQxrMainBrowser::LookForDir()
{
    TFileDialogRequest r;
    r.title = QStringLiteral("Dictionary");
    r.filter = QStringLiteral("DDF Files (*.ddf);;All Files (*)");
    r.initialDir = edDatabaseDir->text();
    r.fileName = QStringLiteral("field.ddf");
    if (!UiServices().FileDialog(r) || r.fileName.isEmpty())
        return;
    edDatabaseDir->setText(MitTrenner(QFileInfo(r.fileName).absolutePath()));
}

void TfmQxrMainBrowser::OpenDict()
{
    const QString dir = MitTrenner(edDatabaseDir->text());
    if (FieldDdf(dir).isEmpty()) {
        Fehler(QStringLiteral("File not found: ") + dir + QStringLiteral("field.ddf"));
        return;
    }
    try {
        fDict.reset(TDictionary::Create(QStringLiteral("DontKnow"), dir, 0));
    } catch (const std::exception&) {
        fDict.reset();
        Fehler(QStringLiteral("Error opening DB!"));
        return;
    }
    fDictRef = fDict.get();
    fEnum = std::make_unique<TDDEnum>();
    fEnum->SetDictionary(fDictRef);
    fEnum->GetPB()->SetStatusFilter({4, 9});
    lbAllTables->clear();
    for (int i = 0; i < fDict->GetTableCount(); ++i)
        lbAllTables->addItem(fDict->GetTableI(i)->fName);
    edDatabaseDir->setEnabled(false);
    nbLookForDir->setEnabled(false);
    nbOpenDict->setEnabled(false);
    nbCloseDict->setEnabled(true);
    lbAllTables->setFocus();
}

void TfmQxrMainBrowser::CloseDict()
{
    lvDaten->clear();
    lvDaten->setColumnCount(0);
    SetRecordControls(false);
    lbAllTables->clear();
    fRec.reset();
    fEnum.reset();
    fInfo.info = nullptr;
    for (TTableInfo& ti : fLevelInfo)
        ti.info = nullptr;
    fDictRef = nullptr;
    fDict.reset();
    fRowsShown = 0;
    edDatabaseDir->setEnabled(true);
    nbLookForDir->setEnabled(true);
    nbOpenDict->setEnabled(true);
    nbCloseDict->setEnabled(false);
}

void TfmQxrMainBrowser::SetTableInfo(TTableInfo& info, TTable* table)
{
    info.name = table->fName;
    std::fill(std::begin(info.ownerName), std::end(info.ownerName), u'\0');
    QString owner = edOwner->text().left(9);
    if (owner.isEmpty()) {
        // Without an owner name typed, the one the dictionary records for the table's file.
        TDDDOwner o;
        o.SetDictionary(fDictRef);
        o.GetPB()->SetStatusFilter({4, 9});
        o.SetKeyLocation(table->fLocation);
        o.GetPB()->Get(opGetEqual);
        if (o.GetPB()->status() == 0)
            owner = o.GetName().trimmed().left(8);
    }
    for (int i = 0; i < owner.size(); ++i)
        info.ownerName[i] = owner[i].unicode();
    info.db = &fDictRef;
    info.info = table;
}

void TfmQxrMainBrowser::OpenTable(const QString& name)
{
    TTable* table = fDict ? fDict->GetTable(name) : nullptr;
    if (!table)
        return;
    SetRecordControls(true);
    lbTabName->setText(name);
    fRec.reset();
    SetTableInfo(fInfo, table);
    cbIndices->clear();
    for (int i = 0; i < table->GetIndexCount(); ++i) {
        TIndex* ix = table->GetIndex(i);
        cbIndices->addItem(QString::asprintf("%.2d", int(ix->fNo)) + u' ' + (ix->fName.isEmpty() ? ix->GetFriendlyName() : ix->fName));
    }
    cbIndices->setCurrentIndex(0);
    fRec = std::make_unique<TBrowserRecord>(&fInfo);
    fRec->GetPB()->SetStatusFilter({4, 9});
    fKeyNo = 0;
    lvDaten->clear();
    QStringList kopf;
    for (int i = 0; i < table->GetFieldCount(); ++i)
        kopf << table->GetField(i)->fName;
    lvDaten->setColumnCount(int(kopf.size()));
    lvDaten->setHeaderLabels(kopf);
    First();
    for (int i = 0; i < lvDaten->columnCount(); ++i)
        lvDaten->resizeColumnToContents(i);
}

QStringList TfmQxrMainBrowser::RowTexts(TRecord* rec)
{
    QStringList cells;
    TTable* table = fInfo.info;
    for (int i = 0; i < table->GetFieldCount(); ++i) {
        TField* f = table->GetField(i);
        std::unique_ptr<TValue> v = rec->CreateValueOfField(f->fName);
        QString text;
        if (auto* ord = dynamic_cast<TValueOrd*>(v.get()); ord && f->GetIsEnumID())
            text = EnumText(ord->GetAsLongint());
        cells << (text.isEmpty() ? v->GetAsString() : text);
    }
    return cells;
}

QString TfmQxrMainBrowser::EnumText(int32_t id)
{
    if (!fEnum)
        return QString();
    TMkPB* pb = fEnum->GetPB();
    fEnum->SetKeyId(id);
    pb->Get(opGetEqual);
    return pb->status() == 0 ? fEnum->GetText() : QString();
}

QStringList TfmQxrMainBrowser::EnumEntries(int32_t base)
{
    QStringList lines;
    if (!fEnum)
        return lines;
    TMkPB* pb = fEnum->GetPB();
    fEnum->SetKeyId(base);
    for (pb->Get(opGreaterEqual); pb->status() == 0 && fEnum->d.Base == base; pb->Get(opNext)) {
        if (lines.size() == kEnumHintEntries) {
            lines << QStringLiteral("...");
            break;
        }
        lines << QString::number(fEnum->d.Id) + u'=' + fEnum->GetText();
    }
    return lines;
}

QString TfmQxrMainBrowser::FieldHint(TField* field)
{
    QStringList lines {field->fName};
    if (TEnumIDAttrib* a = field->GetEnumIDAttrib())
        lines << EnumEntries(a->fBase);
    return lines.join(u'\n');
}

void TfmQxrMainBrowser::AddRow(int slot)
{
    fRec->ExtractToKeyBuffer(fKeyNo, fKeys[size_t(slot)]);
    fPositions[size_t(slot)] = fRec->GetPB()->GetPosition();
    new QTreeWidgetItem(lvDaten, RowTexts(fRec.get()));
}

void TfmQxrMainBrowser::ShowPage()
{
    ProgressBar->setRange(0, RowsPerPage - 1);
    lvDaten->clear();
    int n = 0;
    TMkPB* pb = fRec->GetPB();
    while (n < RowsPerPage && pb->status() == 0) {
        ProgressBar->setValue(n);
        AddRow(n);
        ++n;
        pb->Get(opNext);
    }
    fRowsShown = n;
}

void TfmQxrMainBrowser::First()
{
    if (!fRec)
        return;
    TMkPB* pb = fRec->GetPB();
    pb->SetKeyNo(int8_t(fKeyNo));
    pb->Get(opFirst);
    ShowPage();
}

void TfmQxrMainBrowser::Last()
{
    if (!fRec)
        return;
    TMkPB* pb = fRec->GetPB();
    pb->SetKeyNo(int8_t(fKeyNo));
    pb->Get(opLast);
    if (pb->status() != 0)
        return ShowPage();
    StepBack(RowsPerPage - 1);
    ShowPage();
}

void TfmQxrMainBrowser::Position(const TKeyBuffer& key, int16_t op)
{
    TMkPB* pb = fRec->GetPB();
    pb->SetKeyNo(int8_t(fKeyNo));
    pb->keyBuffer() = key;
    pb->Get(op);
}

void TfmQxrMainBrowser::PositionAtRow(int row, int16_t fallback)
{
    ReadRecordAt(fRec.get(), fKeyNo, fKeys[size_t(row)], fPositions[size_t(row)], fallback);
}

void TfmQxrMainBrowser::StepBack(int n)
{
    TMkPB* pb = fRec->GetPB();
    TKeyBuffer key;
    for (int i = 0; i < n; ++i) {
        fRec->ExtractToKeyBuffer(fKeyNo, key);
        pb->Get(opPrev);
        if (pb->status() != 0) {
            Position(key, opGetEqual);
            return;
        }
    }
}

void TfmQxrMainBrowser::PlusTen()
{
    // Ten rows on after a full page; a page that reached the end of the table stays.
    if (!fRec || fRowsShown < RowsPerPage)
        return;
    PositionAtRow(10, opGetEqual);
    ShowPage();
}

void TfmQxrMainBrowser::MinusTen()
{
    if (!fRec)
        return;
    if (fRowsShown == 0)
        return First();
    PositionAtRow(0, opGetEqual);
    if (fRec->GetPB()->status() == 0)
        StepBack(10);
    ShowPage();
}

void TfmQxrMainBrowser::PlusOne()
{
    if (!fRec || fRowsShown == 0)
        return;
    TMkPB* pb = fRec->GetPB();
    PositionAtRow(fRowsShown - 1, opGetEqual);
    if (pb->status() == 0)
        pb->Get(opNext);
    if (pb->status() != 0)
        return;
    if (fRowsShown == RowsPerPage) {
        delete lvDaten->takeTopLevelItem(0);
        std::move(fKeys.begin() + 1, fKeys.begin() + fRowsShown, fKeys.begin());
        std::move(fPositions.begin() + 1, fPositions.begin() + fRowsShown, fPositions.begin());
        --fRowsShown;
    }
    AddRow(fRowsShown);
    ++fRowsShown;
}

void TfmQxrMainBrowser::Update()
{
    if (!fRec)
        return;
    if (fRowsShown == 0)
        return First();
    PositionAtRow(0, opGreaterEqual);
    ShowPage();
}

int TfmQxrMainBrowser::SelectedRow() const
{
    QTreeWidgetItem* it = lvDaten->currentItem();
    return it ? lvDaten->indexOfTopLevelItem(it) : -1;
}

void TfmQxrMainBrowser::IndexChanged(int entry)
{
    if (!fRec)
        return;
    bool ok = false;
    const int neu = cbIndices->itemText(entry).left(2).toInt(&ok);
    TMkPB* pb = fRec->GetPB();
    if (fRowsShown > 0)
        PositionAtRow(std::max(0, SelectedRow()), opGetEqual);
    const bool positioniert = fRowsShown > 0 && pb->status() == 0;
    fKeyNo = ok ? neu : 0;
    pb->SetKeyNo(int8_t(fKeyNo));
    if (positioniert) {
        fRec->ExtractToKeyBuffer(fKeyNo, pb->keyBuffer());
        pb->Get(opGetEqual);
    }
    if (!positioniert || pb->status() != 0)
        pb->Get(opFirst);
    ShowPage();
}

TField* TfmQxrMainBrowser::FindField(const QString& text) const
{
    TTable* table = fInfo.info;
    for (int i = 0; i < table->GetFieldCount(); ++i)
        if (table->GetField(i)->fName.compare(text, Qt::CaseInsensitive) == 0)
            return table->GetField(i);
    for (int i = 0; i < table->GetFieldCount(); ++i)
        if (table->GetField(i)->fName.startsWith(text, Qt::CaseInsensitive))
            return table->GetField(i);
    for (int i = 0; i < table->GetFieldCount(); ++i)
        if (table->GetField(i)->fName.contains(text, Qt::CaseSensitive))
            return table->GetField(i);
    return nullptr;
}

void TfmQxrMainBrowser::SearchNext()
{
    if (!fRec)
        return;
    TField* field = FindField(edFeldName->text());
    if (!field) {
        Fehler(QStringLiteral("Look at your Fieldname!"));
        return;
    }
    edFeldName->setText(field->fName);
    TTable* table = fInfo.info;
    TMkPB* pb = fRec->GetPB();
    if (cbUseIndex->isChecked()) {
        for (int i = 0; i < table->GetIndexCount(); ++i) {
            TIndex* ix = table->GetIndex(i);
            if (ix->GetSegmentCount() == 0 || ix->GetSegment(0)->fField != field)
                continue;
            TBrowserRecord probe(&fInfo);
            probe.GetPB()->SetStatusFilter({4, 9});
            probe.CreateValueOfField(field->fName)->SetAsString(edFeldInhalt->text());
            TKeyBuffer wert;
            probe.ExtractToKeyBuffer(ix->fNo, wert);
            TKeyBuffer key = probe.BuildMinKeyBuffer(uint8_t(ix->fNo));
            std::memcpy(key.key, wert.key, size_t(std::min<int>(field->fSize, key.len)));
            probe.GetPB()->SetKeyNo(int8_t(ix->fNo));
            probe.GetPB()->keyBuffer() = key;
            probe.GetPB()->Get(opGreaterEqual);
            if (probe.GetPB()->status() != 0)
                break;
            fKeyNo = ix->fNo;
            pb->SetKeyNo(int8_t(fKeyNo));
            probe.ExtractToKeyBuffer(fKeyNo, pb->keyBuffer());
            pb->Get(opGetEqual);
            cbIndices->setCurrentIndex(i);
            return ShowPage();
        }
    }
    // The scan can walk a whole table: the wait window shows while it runs.
    std::optional<TWaitScope> warten(std::in_place);
    WaitIndicator().Init(0, 0, QStringLiteral("Bitte Warten..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (fRowsShown > 0) {
        PositionAtRow(0, opGreaterEqual);
    } else {
        pb->SetKeyNo(int8_t(fKeyNo));
        pb->Get(opFirst);
    }
    TKeyBuffer gemerkt;
    fRec->ExtractToKeyBuffer(fKeyNo, gemerkt);
    const QString gesucht = edFeldInhalt->text();
    bool gefunden = false;
    try {
        while (!gefunden && pb->status() == 0) {
            pb->Get(opNext);
            if (pb->status() != 0)
                break;
            std::unique_ptr<TValue> v = fRec->CreateValueOfField(field->fName);
            if (dynamic_cast<TValueOrd*>(v.get()))
                gefunden = v->GetAsVariant().toLongLong() == gesucht.toLongLong();
            else
                gefunden = v->GetAsString().toUpper().contains(gesucht.toUpper());
        }
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    warten.reset();
    if (!gefunden) {
        pb->keyBuffer() = gemerkt;
        pb->Get(opGetEqual);
        UiServices().MessageBox(QStringLiteral("EOF"), QStringLiteral("Sorry"), MB_OK);
    }
    ShowPage();
}

void TfmQxrMainBrowser::EditRecord()
{
    const int row = SelectedRow();
    if (!fRec || row < 0)
        return;
    {
        TfmTheEditor editor(this, &fInfo, fKeyNo, fKeys[size_t(row)], this, fPositions[size_t(row)]);
        editor.ShowModal();
    }
    Update();
}

void TfmQxrMainBrowser::NewRecord()
{
    if (!fRec)
        return;
    TBrowserRecord neu(&fInfo);
    neu.ReInit();
    TTable* table = fInfo.info;
    for (int i = 0; i < table->GetFieldCount(); ++i) {
        TField* f = table->GetField(i);
        if (!IsDateKind(f->fDataType) && IsTextKind(f->fDataType))
            neu.CreateValueOfField(f->fName)->SetAsString(QString());
    }
    neu.GetPB()->Insert();
    Update();
}

void TfmQxrMainBrowser::RemoveRecord()
{
    const int row = SelectedRow();
    if (!fRec || row < 0)
        return;
    TMkPB* pb = fRec->GetPB();
    ReadRecordAt(fRec.get(), fKeyNo, fKeys[size_t(row)], fPositions[size_t(row)]);
    if (pb->status() != 0)
        return Update();
    pb->Remove();
    Update();
    if (fRowsShown > 0) {
        QTreeWidgetItem* it = lvDaten->topLevelItem(std::min(row, fRowsShown - 1));
        lvDaten->setCurrentItem(it);
        lvDaten->setFocus();
    }
}

void TfmQxrMainBrowser::RemoveAll()
{
    if (!fRec)
        return;
    // Removing every record of a table cannot be undone: ask first.
    if (UiServices().MessageDlg(QStringLiteral("Alle Datensätze der Tabelle \"%1\" löschen?").arg(fInfo.name), mtConfirmation,
                                mbYesNo, 0)
        != mrYes)
        return;
    TMkPB* pb = fRec->GetPB();
    pb->SetKeyNo(int8_t(fKeyNo));
    ProgressBar->setRange(0, 99);
    int n = 0;
    for (pb->Get(opFirst); pb->status() == 0; pb->Get(opFirst)) {
        pb->Remove();
        ProgressBar->setValue(++n % 100);
    }
    fRowsShown = 0;
    Update();
}

void TfmQxrMainBrowser::LockInfo()
{
    const int row = SelectedRow();
    if (!fRec || row < 0)
        return;
    TMkPB* pb = fRec->GetPB();
    // A record locked elsewhere raises the record layer's error; a probe that got the lock gives
    // it back at once, so that nobody else is kept out by looking.
    Position(fKeys[size_t(row)], opGetEqualLockNoWait);
    if (pb->status() == 0)
        pb->UnlockByPos(pb->GetPosition());
}

QStringList TfmQxrMainBrowser::RelationLines(TTable* table)
{
    QStringList out;
    const auto felder = [](TIndex* ix) {
        QStringList f;
        if (ix)
            for (int i = 0; i < ix->GetSegmentCount(); ++i)
                f << ix->GetSegment(i)->fField->fName;
        return f.join(QStringLiteral(", "));
    };
    for (int i = 0; i < table->GetRelationCount(); ++i) {
        TRelate* r = table->GetRelation(i);
        QString z = r->fDTable == table ? QString() : QStringLiteral("- ");
        z += r->fName + QStringLiteral(": ") + r->fDTable->fName + u'(' + felder(r->fDIndex) + QStringLiteral(") = ")
             + r->fPTable->fName + u'(' + felder(r->fPIndex) + u')';
        out << z;
    }
    return out;
}

void TfmQxrMainBrowser::ListRelations(const QString& name)
{
    OpenTable(name);
    if (!fInfo.info)
        return;
    auto* view = new TfmRelView(RelationLines(fInfo.info), this);
    view->show();
}

QString TfmQxrMainBrowser::ChooseFile(bool save)
{
    TFileDialogRequest r;
    r.save = save;
    r.title = save ? QStringLiteral("Export") : QStringLiteral("Import");
    r.filter = QStringLiteral("Text (*.txt);;All Files (*)");
    r.initialDir = MitTrenner(edDatabaseDir->text());
    r.fileName = r.initialDir + QStringLiteral("exp.txt");
    if (!UiServices().FileDialog(r) || r.fileName.isEmpty())
        return QString();
    return r.fileName;
}

void TfmQxrMainBrowser::Export()
{
    if (!fRec)
        return;
    const QString datei = ChooseFile(true);
    if (datei.isEmpty())
        return;
    QSaveFile out(datei);
    if (!out.open(QIODevice::WriteOnly))
        throw EInOutError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(datei, out.errorString()));
    const auto zeile = [&out](const QString& text) { out.write(StrToAnsi(text) + "\r\n"); };
    zeile(QStringLiteral("Überschrift"));
    TTable* table = fInfo.info;
    TBrowserRecord rec(&fInfo);
    TMkPB* pb = rec.GetPB();
    pb->SetStatusFilter({4, 9});
    bool physisch = !cbUseIndex->isChecked();
    int64_t zaehler = 0;
    if (!physisch) {
        bool ok = false;
        const int64_t start = edFeldInhalt->text().toLongLong(&ok);
        TField* id = table->GetFieldByUpcaseName(QStringLiteral("ID"));
        if (id && ok) {
            rec.CreateValueOfField(id->fName)->SetAsString(QString::number(start));
            pb->SetKeyNo(int8_t(fKeyNo));
            rec.ExtractToKeyBuffer(fKeyNo, pb->keyBuffer());
            pb->Get(opGreaterEqual);
            zaehler = start - 1;
        }
        if (!id || !ok || pb->status() != 0) {
            physisch = true;
            zeile(QStringLiteral("Fehler Zeile 1"));
        }
    }
    if (physisch)
        pb->Get(opStepFirst);
    TKeyBuffer letzter {};
    int fehlversuche = 0;
    while (pb->status() == 0) {
        edFeldInhalt->setText(QString::number(++zaehler));
        UiServices().ProcessMessages();
        QStringList werte;
        for (int i = 0; i < table->GetFieldCount(); ++i)
            werte << ExportText(&rec, table->GetField(i));
        zeile(werte.join(u'\t'));
        if (!physisch)
            rec.ExtractToKeyBuffer(fKeyNo, letzter);
        // A record the engine cannot step past is retried from the last good key; the export
        // ends after 500 failed attempts at one place.
        for (;;) {
            try {
                if (physisch)
                    pb->Get(opStepNext);
                else
                    pb->Get(opNext);
                fehlversuche = 0;
                break;
            } catch (const std::exception&) {
                zeile(QStringLiteral("Fehler"));
                if (++fehlversuche >= 500 || physisch)
                    goto fertig;
                pb->keyBuffer() = letzter;
                try {
                    pb->Get(opGreater);
                    fehlversuche = 0;
                    break;
                } catch (const std::exception&) {
                }
            }
        }
    }
fertig:
    if (!out.commit())
        throw EInOutError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(datei, out.errorString()));
}

void TfmQxrMainBrowser::Import()
{
    if (!fRec)
        return;
    const QString datei = ChooseFile(false);
    if (datei.isEmpty())
        return;
    QFile in(datei);
    if (!in.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2").arg(datei, in.errorString()));
    QString text = AnsiToStr(in.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList zeilen = text.split(u'\n');
    if (!zeilen.isEmpty())
        zeilen.removeFirst();
    TTable* table = fInfo.info;
    // One transaction: a line that cannot be inserted leaves the table as it was.
    BeginTransaction();
    try {
        int n = 0;
        for (const QString& z : zeilen) {
            if (z.trimmed().isEmpty() || z.startsWith(QLatin1String("Fehler")))
                continue;
            edFeldInhalt->setText(QString::number(n++));
            UiServices().ProcessMessages();
            const QStringList teile = z.split(u'\t');
            TBrowserRecord rec(&fInfo, true);
            rec.ReInit();
            for (int i = 0; i < table->GetFieldCount(); ++i) {
                TField* f = table->GetField(i);
                QString wert = i < teile.size() ? teile[i].trimmed() : QString();
                wert.replace(kCRLF, QStringLiteral("\r\n"));
                if (IsTextKind(f->fDataType))
                    wert.replace(QChar(0), u' ');
                ImportText(rec.CreateValueOfField(f->fName).get(), wert);
            }
            rec.GetPB()->Insert();
        }
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
    Update();
}

TfmTheEditor::TfmTheEditor(TfmQxrMainBrowser* browser, PTableInfo info, int keyNo, const TKeyBuffer& key, QWidget* owner,
                           int32_t position)
    : TFormBase(owner), fBrowser(browser), fKeyNo(keyNo)
{
    setObjectName(QStringLiteral("fmTheEditor"));
    setWindowTitle(info->name);
    fRec = std::make_unique<TBrowserRecord>(info);
    ReadRecordAt(fRec.get(), keyNo, key, position);

    auto* flaeche = new QWidget(this);
    TTable* table = info->info;
    int breite = 0, hoehe = 0;
    for (int i = 0; i < table->GetFieldCount(); ++i) {
        TField* f = table->GetField(i);
        const int top = (20 * i) % 500, left = (20 * i / 500) * 250 + 100;
        auto* l = new QLabel(f->fName, flaeche);
        l->setGeometry(left - 100, top, 70, 20);
        auto* e = new QLineEdit(flaeche);
        QFont font = e->font();
        font.setPointSize(8);
        e->setFont(font);
        e->setGeometry(left - 30, top, 150, 20);
        e->setObjectName(f->fName);
        e->setToolTip(browser->FieldHint(f));
        fEdits.insert(f->fName, e);
        if (TRelate* r = HasSimpleRelation(table, f)) {
            auto* b = new QPushButton(QStringLiteral("..."), flaeche);
            b->setGeometry(left + 120, top, 20, 20);
            fButtons.insert(f->fName, b);
            ConnectGuarded(b, &QPushButton::clicked, [this, r, name = f->fName] { OpenReferenced(r, name); });
        }
        breite = std::max(breite, left + 150);
        hoehe = std::max(hoehe, top + 20);
    }
    flaeche->setMinimumSize(breite, hoehe);
    meHint = new QPlainTextEdit(this);
    meHint->setReadOnly(true);
    btOK = new QPushButton(QStringLiteral("OK"), this);
    btCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    btDelete = new QPushButton(QStringLiteral("nicht verfügbar"), this);
    btDelete->setEnabled(false);
    sbPrev = NewRecordStepButton(this, false);
    sbNext = NewRecordStepButton(this, true);
    ShowRecord();
    auto* haupt = new QVBoxLayout(this);
    auto* oben = new QHBoxLayout;
    oben->addWidget(flaeche);
    oben->addWidget(meHint);
    haupt->addLayout(oben);
    auto* unten = new QHBoxLayout;
    unten->addWidget(btDelete);
    unten->addWidget(sbPrev);
    unten->addWidget(sbNext);
    unten->addStretch();
    unten->addWidget(btOK);
    unten->addWidget(btCancel);
    haupt->addLayout(unten);
    ConnectGuarded(btOK, &QPushButton::clicked, [this] {
        Save();
        SetModalResult(mrOk);
    });
    ConnectGuarded(btCancel, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
    ConnectGuarded(sbPrev, &QToolButton::clicked, [this] { GotoPrev(); });
    ConnectGuarded(sbNext, &QToolButton::clicked, [this] { GotoNext(); });
    // The memo shows the hint of the focused edit: the field's name and its enumeration's entries.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now->window() == this && fEdits.key(qobject_cast<QLineEdit*>(now)).size() > 0)
            meHint->setPlainText(now->toolTip());
    });
}

TfmTheEditor::~TfmTheEditor() = default;

QLineEdit* TfmTheEditor::EditOf(const QString& field) const { return fEdits.value(field); }
QPushButton* TfmTheEditor::RelationButtonOf(const QString& field) const { return fButtons.value(field); }

void TfmTheEditor::Save()
{
    for (auto it = fEdits.cbegin(); it != fEdits.cend(); ++it)
        fRec->CreateValueOfField(it.key())->SetAsString(it.value()->text());
    fRec->GetPB()->Update();
}

void TfmTheEditor::ShowRecord()
{
    for (auto it = fEdits.cbegin(); it != fEdits.cend(); ++it)
        it.value()->setText(fRec->CreateValueOfField(it.key())->GetAsString().trimmed());
}

bool TfmTheEditor::GotoPrev() { return Goto(opPrev); }
bool TfmTheEditor::GotoNext() { return Goto(opNext); }

bool TfmTheEditor::Goto(int16_t op)
{
    Save();
    // The save leaves the position on the record, under its new key if it changed one, and
    // among equal keys on this very record; at either end the record is read back from there.
    TMkPB* pb = fRec->GetPB();
    pb->SetKeyNo(int8_t(fKeyNo));
    const int32_t hier = pb->GetPosition();
    Toleriert(pb, 9, [&] { pb->Get(op); });
    const bool moved = pb->status() == 0;
    QToolButton* hin = op == opPrev ? sbPrev : sbNext;
    QToolButton* zurueck = op == opPrev ? sbNext : sbPrev;
    if (!moved) {
        pb->SetKeyNo(int8_t(fKeyNo));
        pb->GetDirect(hier);
        hin->setEnabled(false);
    } else
        zurueck->setEnabled(true);
    ShowRecord();
    return moved;
}

void TfmTheEditor::OpenReferenced(TRelate* relate, const QString& field)
{
    const int level = fBrowser->fEditorLevel;
    if (level > MaxLevel)
        throw ERangeError(QStringLiteral("Fehler bei Bereichsprüfung"));
    TTableInfo& info = fBrowser->fLevelInfo[size_t(level)];
    fBrowser->SetTableInfo(info, relate->fPTable);
    TKeyBuffer key {};
    const int32_t nummer = EditOf(field)->text().toInt();
    key.len = 4;
    std::memcpy(key.key, &nummer, 4);
    TfmTheEditor editor(fBrowser, &info, relate->fPIndex ? relate->fPIndex->fNo : 0, key, this);
    editor.move(pos() + QPoint(10, 10));
    ++fBrowser->fEditorLevel;
    try {
        editor.ShowModal();
    } catch (...) {
        --fBrowser->fEditorLevel;
        throw;
    }
    --fBrowser->fEditorLevel;
}

TfmRelView::TfmRelView(const QStringList& lines, QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("fmRelView"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Relations"));
    meRelations = new QPlainTextEdit(lines.join(u'\n'), this);
    meRelations->setReadOnly(true);
    (new QVBoxLayout(this))->addWidget(meRelations);
}
