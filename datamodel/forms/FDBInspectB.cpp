/*
 * Lets the user choose a database and one of its tables and shows the rows in a browse whose
 * columns are built from the dictionary at run time. Leaving the database field sets the
 * dictionary, leaving the table field sets the table, and ViewTable binds list, data source and
 * record class to both. ClearTable undoes that binding and must run before a raw dictionary is
 * closed. The global DBInspect selects the raw mode, where a folder's dictionary is opened
 * directly and the rows are read through two generic record classes with a static table
 * description. Outside it, a table needs a record class of its own.
 */
#include "datamodel/forms/FDBInspectB.h"

#include "datamodel/forms/FDBInspectD.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "datamodel/forms/UIProgStrDB.h"

#include <algorithm>

#include "datamodel/core/DSystemKl.h"

#include "base/dictforms/FDictionaryB.h"
#include "base/dictforms/FTableB.h"
#include "base/forms/FormStates.h"
#include "base/forms/SelectDirectory.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccSchema.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/values/Validators.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMessageAuthenticationCode>
#include <QtCore/QRandomGenerator>
#include <QtCore/QtEndian>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

// Read anew at each step and not kept per form, so it has to be settled before an inspector is
// shown and must not change while one is open.
bool DBInspect = false;

namespace {

QString& DBInspectKey()
{
    static QString key;
    return key;
}

// An empty hook counts as "no administrator", since edDatenbankExit asks for both a hook and its
// true result.
std::function<bool()>& DBInspectAdminHook()
{
    static std::function<bool()> hook;
    return hook;
}

// Engine data types as the record manager numbers them.
enum DBInspectDataType : uint8_t {
    // ColumnWidth compares these values with the type numbers of the dictionary's fields, so they
    // must not be renumbered.
    dbiString = 0, dbiInteger = 1, dbiFloat = 2, dbiDate = 3, dbiTime = 4, dbiDecimal = 5, dbiMoney = 6,
    dbiLogical = 7, dbiNumeric = 8, dbiBFloat = 9, dbiLString = 10, dbiZString = 11, dbiNote = 12, dbiLVar = 13,
    dbiUnsigned = 14, dbiAutoInc = 15, dbiBit = 16, dbiNumericSts = 17, dbiNumericSa = 18, dbiCurrency = 19,
    dbiTimestamp = 20
};

// The description of a custom record class and the dictionary it reads.
struct DBInspectCustomInfo {
    TDictionary* dictionary = nullptr;
    // Points at the dictionary member beside it. A copy of the struct would still refer to the
    // original's member, so the objects stay in place in a static array.
    TTableInfo info {QString(), {}, &dictionary};

    // Called with null pointers, it empties the description, so that nothing refers to a
    // dictionary about to close.
    void Setup(TDictionary* dict, TTable* table)
    {
        dictionary = dict;
        info.info = table;
        info.name = table ? table->fName : QString();
        // Cleared before the early returns, so that no owner name of the previous table survives
        // them.
        std::fill(std::begin(info.ownerName), std::end(info.ownerName), u'\0');
        if (!dict || !table)
            return;
        // a table without an owner entry has no owner name
        TDDDOwner owner;
        owner.SetDictionary(dict);
        owner.GetPB()->SetStatusFilter({4, 9});
        owner.SetKeyLocation(table->fLocation);
        owner.GetPB()->Get(5);
        if (owner.GetPB()->status() != 0)
            return;
        const QString name = owner.GetName().trimmed();
        // At most eight characters are taken. A name of five fills positions 0 to 4, and the zeros
        // written above remain behind it.
        for (int i = 0; i < std::min<int>(int(name.size()), 8); ++i)
            info.ownerName[i] = name[i].unicode();
    }
};

// The browse's class and the class of a related table's browse.
DBInspectCustomInfo& DBInspectCustom(bool related = false)
{
    // Two slots let a browse-only inspector describe its table without replacing that of the main
    // one. Inspectors of the same kind share a slot, so the last SetupFor wins.
    static DBInspectCustomInfo custom[2];
    return custom[related ? 1 : 0];
}

} // namespace

// The class keeps the address of the static description; SetupFor changes the contents behind it
// and never the address.
QK_DEFINE_CLASS_EX(TCustomRecord, "FDBInspectB", [](auto& m) { m.SetTableInfo(&DBInspectCustom().info); })
QK_DEFINE_CLASS_EX(TCustomRecordD, "FDBInspectB", [](auto& m) { m.SetTableInfo(&DBInspectCustom(true).info); })

PTableInfo TCustomRecord::GetTableInfo() { return &DBInspectCustom().info; }
void TCustomRecord::SetupFor(TDictionary* dictionary, TTable* table) { DBInspectCustom().Setup(dictionary, table); }
PTableInfo TCustomRecordD::GetTableInfo() { return &DBInspectCustom(true).info; }
void TCustomRecordD::SetupFor(TDictionary* dictionary, TTable* table) { DBInspectCustom(true).Setup(dictionary, table); }

void SetDBInspectSchluessel(const QString& key) { DBInspectKey() = key; }

// The response is an HMAC-SHA256 over the challenge's decimal text, reduced to four digits: the
// first four bytes are read as a big-endian number, taken modulo 10000 and padded with zeros.
// Bytes 00 00 27 17 are 10007 and give "0007". Without a key the result is empty, which
// edPasswortExit never accepts.
QString DBInspectAntwort(int challenge)
{
    if (DBInspectKey().isEmpty())
        return QString();
    const QByteArray mac = QMessageAuthenticationCode::hash(QByteArray::number(challenge), DBInspectKey().toUtf8(),
                                                            QCryptographicHash::Sha256);
    return QStringLiteral("%1").arg(qFromBigEndian<quint32>(mac.constData()) % 10000, 4, 10, QLatin1Char('0'));
}

void SetDBInspectIstAdministrator(std::function<bool()> isAdmin) { DBInspectAdminHook() = std::move(isAdmin); }

TfmDBInspectB::TfmDBInspectB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmDBInspectB"));
    setWindowTitle(QStringLiteral("Datenbank Inspector"));
    resize(584, 435);
    setMinimumWidth(592);

    pnTop = new QWidget(this);
    pnTop->setObjectName(QStringLiteral("pnTop"));
    auto* top = new QHBoxLayout(pnTop);
    top->setContentsMargins(6, 6, 6, 0);
    lbDatenbank = new QLabel(QStringLiteral("&Datenbank:"), pnTop);
    lbDatenbank->setObjectName(QStringLiteral("lbDatenbank"));
    edDatenbank = new TDBInspectEdit(pnTop);
    edDatenbank->setObjectName(QStringLiteral("edDatenbank"));
    lbDatenbank->setBuddy(edDatenbank);
    lbTabelle = new QLabel(QStringLiteral("&Tabelle:"), pnTop);
    lbTabelle->setObjectName(QStringLiteral("lbTabelle"));
    edTabelle = new TDBInspectEdit(pnTop);
    edTabelle->setObjectName(QStringLiteral("edTabelle"));
    lbTabelle->setBuddy(edTabelle);
    top->addWidget(lbDatenbank);
    top->addWidget(edDatenbank, 1);
    top->addSpacing(8);
    top->addWidget(lbTabelle);
    top->addWidget(edTabelle, 1);
    static_cast<QBoxLayout*>(layout())->insertWidget(0, pnTop);

    auto* buttons = static_cast<QBoxLayout*>(pnButtonContainer->layout());
    lbPasswort = new QLabel(QStringLiteral("Passwort:"), pnButtonContainer);
    lbPasswort->setObjectName(QStringLiteral("lbPasswort"));
    lbChallenge = new QLabel(pnButtonContainer);
    lbChallenge->setObjectName(QStringLiteral("lbChallenge"));
    edPasswort = new TDBInspectPlainEdit(pnButtonContainer);
    edPasswort->setObjectName(QStringLiteral("edPasswort"));
    edPasswort->SetMaxLength(4);
    // Leading spaces are let through here and removed again in edPasswortExit before the
    // comparison.
    edPasswort->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral(" *[0-9]{0,4}")), edPasswort));
    edPasswort->setFixedWidth(60);
    buttons->insertWidget(0, lbPasswort);
    buttons->insertWidget(1, lbChallenge);
    buttons->insertWidget(2, edPasswort);
    // Hidden until FormShow finds the raw mode in an inspector that is not browse-only.
    for (QWidget* w : {static_cast<QWidget*>(lbPasswort), static_cast<QWidget*>(lbChallenge), static_cast<QWidget*>(edPasswort)})
        w->setVisible(false);

    edDatenbank->onExit = [this] { edDatenbankExit(); };
    edTabelle->onExit = [this] { edTabelleExit(); };
    edDatenbank->onSelect = TNotifyEvent(this, edDatenbank, [this](QObject*) { edDatenbankSelect(); });
    edTabelle->onSelect = TNotifyEvent(this, edTabelle, [this](QObject*) { edTabelleSelect(); });
    edPasswort->onExit = [this] { edPasswortExit(); };
    // Starts the form in the same state as after a table is given up: no record class, and index,
    // search and filter controls disabled.
    ClearTable();
}

TfmDBInspectB::~TfmDBInspectB()
{
    if (!browserOnly)
        StoreChoice();
    // the list and the data source let go of their records before the raw dictionary closes
    ClearTable();
    fRawDictionary.reset();
}

void TfmDBInspectB::StorePosSize()
{
    TFormCustomBrowse::StorePosSize();
    StoreChoice();
}

void TfmDBInspectB::StoreChoice()
{
    TFormState* state = FormState();
    if (!state)
        return;
    QBuffer& data = state->GetCustomInfo();
    // The buffer is emptied first, so a shorter choice leaves no remains of a longer one.
    // RestoreChoice reads the two strings in the order written here.
    data.buffer().clear();
    data.seek(0);
    WriteStringToStreamLen(edDatenbank->text(), data);
    WriteStringToStreamLen(edTabelle->text(), data);
}

void TfmDBInspectB::RestoreChoice()
{
    TFormState* state = FormState();
    // the raw mode's database field opens only to the response, never to a remembered choice;
    // a browse-only inspector shows the table its caller set
    if (!state || state->CustomInfoBytes().isEmpty() || DBInspect || browserOnly)
        return;
    QBuffer& data = state->GetCustomInfo();
    data.seek(0);
    QString datenbank, tabelle;
    try {
        datenbank = ReadStringFromStreamLen(data);
        tabelle = ReadStringFromStreamLen(data);
    } catch (const Exception&) {
        return; // a damaged entry is forgotten
    }
    try {
        // Setting the text does not count as leaving the field, so the exit handlers are called by
        // hand. The database comes first, because the table name is looked up in its dictionary.
        edDatenbank->setText(datenbank);
        edDatenbankExit();
        edTabelle->setText(tabelle);
        edTabelleExit();
    } catch (const EValidationViolation&) {
        // a database the user may no longer inspect: the fields are empty again
    }
}

TFormClass TfmDBInspectB::GetDetailClass() { return TFormClass::Of<TfmDBInspectD>(); }

void TfmDBInspectB::SetupDetailForm()
{
    TFormCustomBrowse::SetupDetailForm();
    auto* d = qobject_cast<TfmDBInspectD*>(detailForm());
    if (!d || !table)
        return;
    // The detail form has its own data source, which needs the list's dictionary and record class
    // to read the same rows.
    d->dsDataSource->SetDictionary(dictionary);
    d->dsDataSource->SetRecClass(fRecClass);
    d->BuildEditors(dictionary, table, DBInspect);
}

void TfmDBInspectB::FormShow()
{
    TFormCustomBrowse::FormShow();
    RestoreChoice();
    if (!DBInspect || browserOnly)
        return;
    SetTopLeftCentered();
    for (QWidget* w : {static_cast<QWidget*>(lbPasswort), static_cast<QWidget*>(lbChallenge), static_cast<QWidget*>(edPasswort)})
        w->setVisible(true);
    resize(592, 453);
    setMinimumWidth(590);
    edDatenbank->setEnabled(false);
    // The upper bound is exclusive, so the challenge runs from 1000 to 9999. Each showing draws a
    // new one, and the expected response is computed once for it.
    fChallenge = int(QRandomGenerator::system()->bounded(1000, 10000));
    lbChallenge->setText(QString::number(fChallenge));
    fErwartet = DBInspectAntwort(fChallenge);
}

void TfmDBInspectB::edPasswortExit()
{
    QString entry = edPasswort->text();
    while (entry.startsWith(u' '))
        entry.remove(0, 1);
    // Checked at each exit, so a wrong entry after a right one disables the database field again.
    // The test for an empty expectation keeps an empty entry from matching when no key is set.
    edDatenbank->setEnabled(!fErwartet.isEmpty() && entry == fErwartet);
}

// Derives a column's width from the field's type and, for texts and integers, its size within
// limits. A string of size 10 gets 80, one of size 3 is raised from 24 to 40, and one of size 50
// is cut from 400 to 200. An integer of size 4 gets 64. Types numbered 21 and above get 60, the
// remaining known ones 80.
int TfmDBInspectB::ColumnWidth(uint8_t dataType, int size)
{
    switch (dataType) {
    case dbiString:
    case dbiLString:
    case dbiZString:
    case dbiNote: return std::clamp(size * 8, 40, 200);
    case dbiInteger:
    case dbiUnsigned:
    case dbiAutoInc: return std::clamp(size * 16, 40, 80);
    case dbiDate:
    case dbiTime: return 70;
    case dbiLogical:
    case dbiNumeric: return 60;
    case dbiLVar: return 200;
    case dbiBit: return 40;
    case dbiTimestamp: return 100;
    default: return dataType >= 21 ? 60 : 80;
    }
}

QString TfmDBInspectB::FilterHerkunft()
{
    // filters name the fields of one table: each table keeps its own
    const QString base = TFormCustomBrowse::FilterHerkunft();
    return table && dictionary ? base + u'.' + dictionary->fName + u'.' + table->fName : base;
}

void TfmDBInspectB::ClearFilterMenu()
{
    if (!fFilterMenu)
        return;
    // The flag records that ViewTable built a menu, so repeated calls clear it only once.
    fFilterMenu = false;
    UserFilter()->ClearFilterMenu();
}

// Takes back what ViewTable set up, but leaves the dictionary member to the callers. Calling it
// with no table shown is allowed, as the constructor does.
void TfmDBInspectB::ClearTable()
{
    ClearFilterMenu();
    table = nullptr;
    edTabelle->clear();
    // the list lets go of the rows of the old table before its data source changes
    lvData->AttachWindow(nullptr);
    lvData->ClearAll();
    dsDataSource->SetRecClass(nullptr);
    // Has to happen while fRecClass still tells which of the two descriptions was in use. A
    // table's own record class has none to empty.
    if (fRecClass == TCustomRecord::StaticClass())
        TCustomRecord::SetupFor(nullptr, nullptr);
    else if (fRecClass == TCustomRecordD::StaticClass())
        TCustomRecordD::SetupFor(nullptr, nullptr);
    fRecClass = nullptr;
    for (QWidget* w : {static_cast<QWidget*>(bbIndex), static_cast<QWidget*>(edFind), static_cast<QWidget*>(cbFiltern)})
        w->setEnabled(false);
}

void TfmDBInspectB::edDatenbankExit()
{
    const QString name = edDatenbank->text().trimmed();
    if (name == QLatin1String("System") && !(DBInspectAdminHook() && DBInspectAdminHook()())) {
        // The fields are reset before the exception is raised, because nothing after the raise
        // runs.
        edDatenbank->clear();
        dictionary = nullptr;
        ClearTable();
        EValidationViolation::CreateAndRaise(SDieSystemdatenbankKannNurVomAdministratorInspiziertWerden, 0, edDatenbank);
    }
    if (DBInspect) {
        // fRawOrdner is set only after a successful open. Leaving the field unchanged therefore
        // keeps the open table, while a folder that failed is tried again.
        if (fRawDictionary && name == fRawOrdner)
            return;
        dictionary = nullptr;
        // The list and data source must release the old rows before the dictionary they come from
        // is destroyed below.
        ClearTable();
        fRawDictionary.reset();
        fRawOrdner.clear();
        if (name.isEmpty())
            return;
        dictionary = OpenRawDictionary(name);
        if (dictionary)
            fRawOrdner = name;
        return;
    }
    TDictionary* dict = name.isEmpty() ? nullptr : Dictionaries()->GetDictByName(name);
    // Leaving the field without choosing another database keeps the table shown.
    if (dict == dictionary)
        return;
    dictionary = dict;
    ClearTable();
}

TDictionary* TfmDBInspectB::OpenRawDictionary(const QString& folder)
{
    // The inspector started alone has no system database open: the installation's base folder.
    const QString base = systemInfo ? systemInfo->Basisordner() : ProgBasisOrdnerINST;
    // Relative names are resolved against the base folder, and ".." parts are folded before the
    // comparison below. The slash added there matters: with the root C:/Prog, the folder
    // C:/ProgAlt does not count as lying inside.
    const QString path = QDir::cleanPath(QDir(base).absoluteFilePath(folder));
    const QString root = QDir::cleanPath(base);
    // a folder typed by hand stays below the base folder, as the folder dialog keeps it there
    const bool inside = !base.isEmpty() && (path == root || path.startsWith(root + u'/'));
    if (!inside || !QFileInfo::exists(path + QStringLiteral("/File.ddf"))) {
        UiServices().MessageDlg(SImOrdnerBefindetSichKeineDatenbank.arg(folder), mtError, mbOKOnly, 0);
        return nullptr;
    }
    // The member owns the dictionary, and the caller gets a plain pointer that is valid until the
    // next reset.
    fRawDictionary.reset(TDictionary::Create(folder, path + u'/', 0));
    return fRawDictionary.get();
}

void TfmDBInspectB::edDatenbankSelect()
{
    if (DBInspect) {
        // The inspector started alone has no system database open: the installation's base folder.
    const QString base = systemInfo ? systemInfo->Basisordner() : ProgBasisOrdnerINST;
        if (base.isEmpty())
            return;
        QString folder = QDir(base).absoluteFilePath(edDatenbank->text().trimmed());
        if (!SelectDirectory(SDatenbankAuswahl, base, folder))
            return;
        // Stored relative to the base folder, the form in which OpenRawDictionary resolves it.
        edDatenbank->setText(QDir(base).relativeFilePath(folder));
    } else if (!DictionaryWaehlen(edDatenbank, this)) {
        return;
    }
    // Choosing in a dialog does not leave the field, so the new database is taken over here.
    edDatenbankExit();
}

void TfmDBInspectB::edTabelleSelect()
{
    if (!dictionary)
        return;
    if (TabelleWaehlen(edTabelle, dictionary, DBInspect, this))
        edTabelleExit();
}

// The caller sets dictionary and table beforehand; otherwise only the flag is stored and no table
// is shown.
void TfmDBInspectB::SetBrowserOnly(bool value)
{
    browserOnly = value;
    // outside the raw mode only a table with a record class can be read
    if (!value || !table || (!DBInspect && !table->fRecordClass))
        return;
    pnTop->setVisible(false);
    ViewTable();
}

void TfmDBInspectB::edTabelleExit()
{
    const QString name = edTabelle->text().trimmed();
    TTable* t = dictionary && !name.isEmpty() ? dictionary->GetTable(name) : nullptr;
    // Also covers the case of no table before and none found now, where nothing has to be rebuilt.
    if (t == table)
        return;
    if (!t || (!DBInspect && !t->fRecordClass)) {
        if (t)
            UiServices().MessageDlg(SKeineRecordKlasseFuerTabelleVerfuegbar.arg(name), mtError, mbOKOnly, 0);
        // Puts back the name of the table still on show, so the field and the list keep agreeing.
        edTabelle->setText(table ? table->fName : QString());
        return;
    }
    ClearFilterMenu();
    table = t;
    ViewTable();
}

// Rebuilds the browse for the current dictionary and table, both of which must be set. The list is
// detached and emptied first, then the record class and columns are exchanged, and only then is
// the list attached again and moved to the first row.
void TfmDBInspectB::ViewTable()
{
    // column layouts saved for another table would bind this one's columns to fields it lacks
    if (TFormState* state = FormState(); state && state->HasListViewInfos())
        state->GetListViewInfos().Clear();
    LCustomizedListViews().clear();
    lvData->AttachWindow(nullptr);
    lvData->ClearAll();
    dsDataSource->SetRecClass(nullptr);
    if (DBInspect) {
        // The generic class must match the description filled just after it, and that has to be
        // done before the data source receives the class.
        fRecClass = browserOnly ? TCustomRecordD::StaticClass() : TCustomRecord::StaticClass();
        if (browserOnly)
            TCustomRecordD::SetupFor(dictionary, table);
        else
            TCustomRecord::SetupFor(dictionary, table);
    } else {
        fRecClass = table->fRecordClass;
    }
    dsDataSource->SetDictionary(dictionary);
    dsDataSource->SetRecClass(fRecClass);
    for (int i = 0; i < table->GetFieldCount(); ++i) {
        const TField* f = table->GetField(i);
        lvData->AddColumn(f->fName, ColumnWidth(f->GetDataType(), f->GetSize()), taLeftJustify, f->fName, dsDataSource);
    }
    lvData->Loaded();
    lvData->AttachWindow(dsDataSource);
    // the rows the list can show are counted again for the new columns
    bool overflowed = false;
    lvData->AdjustToSize(overflowed, -1, -1, lvData->width(), lvData->height(), true);
    ClearFilterMenu();
    // The index and filter menus are offered only outside the raw mode, where the table has a
    // record class of its own.
    if (!DBInspect) {
        BuildIndexMenu();
        if (table->fRecordClass) {
            UserFilter()->BuildFilterMenu(false);
            fFilterMenu = true;
        }
    }
    for (QWidget* w : {static_cast<QWidget*>(bbIndex), static_cast<QWidget*>(edFind), static_cast<QWidget*>(cbFiltern)})
        w->setEnabled(true);
    TIndex* index = table->GetIndexByNo(GetKeyNo());
    // Remembers whether the current key consists of several segments; a key number without an
    // index counts as no.
    fMehrsegmentIndex = index && index->GetSegmentCount() > 1;
    lvData->BrowseFirst(GetKeyNo());
    DoAdjustButtons();
}
