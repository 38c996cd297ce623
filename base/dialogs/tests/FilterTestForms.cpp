/*
 * Builds a small account database in a temporary folder, with a record class, a browse list and a
 * main form over it, so that filter dialogs can be tested against stored records. SetUp publishes
 * the dictionary through g_ftDict, which both the table info of TFtKonto and the browse
 * constructor use, so records and browses belong between SetUp and TearDown. A test fills the
 * table, may store a profile, opens the browse, and can then compare the list's numbers with those
 * Scan reads from the table itself. TearDown takes down the forms before the dictionary they work
 * on.
 */
#include "FilterTestForms.h"

#include "base/dialogs/FilterDialogs.h"
#include "base/forms/BrowseUserFilter.h"
#include "base/forms/ProfileMgr.h"
#include "base/records/FilterMgr.h"
#include "base/utils/PelkitStrUtils.h"
#include "tests/MemoryFilterProfiles.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QVBoxLayout>

// Set by SetUp and null again after TearDown. tiFtKonto holds the address of this pointer, not its
// value, so the same table info serves the new dictionary of each test.
TDictionary* g_ftDict = nullptr;

namespace {
TTableInfo tiFtKonto{QStringLiteral("FtKonto"), {}, &g_ftDict};

// The enumeration (zaBar, zaBank, zaScheck) of the payment kind.
PTypeInfo ZahlartTypeInfo()
{
    // The lambda runs once, on the first call; later calls return the same address, which stays
    // valid until the program ends.
    static const TTypeInfo t = [] {
        TTypeInfo i;
        i.Kind = tkEnumeration;
        i.Name = QStringLiteral("TFtZahlart");
        i.OrdType = otUByte;
        // The range 0 to 2 has to match the three entries of NameList: a fourth kind needs both a
        // name and a higher MaxValue.
        i.MinValue = 0;
        i.MaxValue = 2;
        i.NameList = {QStringLiteral("zaBar"), QStringLiteral("zaBank"), QStringLiteral("zaScheck")};
        return i;
    }();
    return &t;
}

// Key positions count from 1 while offsetof counts from 0: Name lies at offset 4 in the row, so
// its segment starts at 5. Members of TKeySpec not set here stay zero.
TKeySpec FtSeg(uint16_t pos, uint16_t len, uint16_t flags, uint8_t type)
{
    TKeySpec k{};
    k.KeyPos = pos;
    k.KeyLen = len;
    k.KeyFlags = flags;
    k.KeyType = type;
    return k;
}
} // namespace

QK_DEFINE_CLASS_EX(TFtKonto, "FilterTestForms", [](auto& m) {
    m.SetTableInfo(&tiFtKonto);
    // The row is packed, so its size is the plain sum 4 + 30 + 20 + 8 + 1 + 1 = 64 bytes. SetUp
    // gives the same sizeof to the file as its record length.
    m.SetRowSize(sizeof(FtKontoRow));
    m.AddProp(QStringLiteral("Nummer"), GetTypeInfoPP(tikLongint), QK_GETORD(TFtKonto, GetNummer),
              QK_SETORD(TFtKonto, SetNummer), int32_t(offsetof(FtKontoRow, Nummer)));
    m.AddProp(QStringLiteral("Name"), GetTypeInfoPP(tikString), QK_GETSTR(TFtKonto, GetName), QK_SETSTR(TFtKonto, SetName),
              int32_t(offsetof(FtKontoRow, Name)));
    m.AddProp(QStringLiteral("Ort"), GetTypeInfoPP(tikString), QK_GETSTR(TFtKonto, GetOrt), QK_SETSTR(TFtKonto, SetOrt),
              int32_t(offsetof(FtKontoRow, Ort)));
    m.AddProp(QStringLiteral("Saldo"), GetTypeInfoPP(tikCurrency), QK_GETCURR(TFtKonto, GetSaldo),
              QK_SETCURR(TFtKonto, SetSaldo), int32_t(offsetof(FtKontoRow, Saldo)));
    m.AddProp(QStringLiteral("Gesperrt"), GetTypeInfoPP(tikBoolean), QK_GETORD(TFtKonto, GetGesperrt),
              QK_SETORD(TFtKonto, SetGesperrt), int32_t(offsetof(FtKontoRow, Gesperrt)));
    m.AddProp(QStringLiteral("Zahlart"), ZahlartTypeInfo(), QK_GETORD(TFtKonto, GetZahlart),
              QK_SETORD(TFtKonto, SetZahlart), int32_t(offsetof(FtKontoRow, Zahlart)));
})

QString TFtKonto::GetName() const { return CharToStrRTrim(d.Name, 30); }
// The length 30 must agree with the array in FtKontoRow and with the field and key segment that
// SetUp defines; the same holds for the 20 of Ort.
void TFtKonto::SetName(const QString& v) { StrToChar(v, d.Name, 30); }
QString TFtKonto::GetOrt() const { return CharToStrRTrim(d.Ort, 20); }
void TFtKonto::SetOrt(const QString& v) { StrToChar(v, d.Ort, 20); }

TFtKontoBrowse::TFtKontoBrowse(QWidget* owner) : TFormCustomBrowse(owner)
{
    // StoreProfile spells this object name out in its keys, so the two have to change together.
    setObjectName(QStringLiteral("fmFtKontoBrowse"));
    setWindowTitle(QStringLiteral("Konten"));
    // The pointer is read here, once, so the form must be created after SetUp has set g_ftDict.
    dsDataSource->SetDictionary(g_ftDict);
    dsDataSource->SetRecClass(TFtKonto::StaticClass());
    lvData->AddColumn(QStringLiteral("Nummer"), 70, taRightJustify, QStringLiteral("Nummer"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Name"), 180, taLeftJustify, QStringLiteral("Name"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Ort"), 120, taLeftJustify, QStringLiteral("Ort"), dsDataSource);
    lvData->Loaded();
    resize(560, 600);
}

std::vector<int32_t> TFtKontoBrowse::Numbers()
{
    std::vector<int32_t> v;
    // The cast to TFtKonto relies on the record class the constructor gave to the data source.
    for (int i = 0; i < lvData->Scroll()->GetRecordCount(); ++i)
        v.push_back(int32_t(static_cast<TFtKonto*>(lvData->Scroll()->GetRecord(i))->d.Nummer) + 0);
    return v;
}

TFtMainForm::TFtMainForm(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmFtMain"));
    auto* area = new QMdiArea(this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(area);
    SetMdiClient(area);
    resize(1000, 800);
}

void FilterDialogsFixture::SetUp()
{
    // The scripted services go in first, so they are in place for everything below; the earlier
    // ones are kept for TearDown to put back.
    m_previous = SetUiServices(&ui);
    folder = std::make_unique<qktest::TempFolder>();
    dict = TDictionary::CreateEmpty(QStringLiteral("Filtertest"), folder->path(), 0);
    // Must come before the GetTable call and before a browse is created, as both depend on the
    // global rather than on the member dict.
    g_ftDict = dict;
    TTable* t = dict->AddTable(new TTable(1, QStringLiteral("FtKonto"), QStringLiteral("FtKonto.dat")));
    t->AddField(new TField(1, QStringLiteral("Nummer"), 1, int16_t(offsetof(FtKontoRow, Nummer)), 4));
    t->AddField(new TField(2, QStringLiteral("Name"), 0, int16_t(offsetof(FtKontoRow, Name)), 30));
    t->AddField(new TField(3, QStringLiteral("Ort"), 0, int16_t(offsetof(FtKontoRow, Ort)), 20));
    t->AddField(new TField(4, QStringLiteral("Saldo"), 19, int16_t(offsetof(FtKontoRow, Saldo)), 8, 2));
    t->AddField(new TField(5, QStringLiteral("Gesperrt"), 7, int16_t(offsetof(FtKontoRow, Gesperrt)), 1));
    auto* k0 = new TIndex(t, 0, QStringLiteral("Nummer"), 0x00);
    k0->AddSegment(t->GetFieldByName(QStringLiteral("Nummer")));
    t->AddIndex(k0);
    auto* k1 = new TIndex(t, 1, QStringLiteral("Name"), 0x03);
    k1->AddSegment(t->GetFieldByName(QStringLiteral("Name")), 0x20);
    t->AddIndex(k1);
    TFtKonto::StaticClass()->GetTable();
    TFileSpec spec{};
    spec.RecordLen = sizeof(FtKontoRow);
    spec.PageSize = 4096;
    spec.Indices = 2;
    // The two key segments repeat the indexes defined above in file terms: bytes 1 to 4 are
    // Nummer, bytes 5 to 34 are Name. A change to the row layout has to be carried over here by
    // hand.
    spec.KeyBuff[0] = FtSeg(1, 4, 0x100, 1);
    spec.KeyBuff[1] = FtSeg(5, 30, 0x503, 0);
    // A failure here leaves SetUp at once. Google Test then skips the test body but still runs
    // TearDown, which finds mainForm null.
    ASSERT_EQ(0, CreateFile(dict->fLocation + QStringLiteral("FtKonto.dat"), spec, -1));
    mainForm = TFormBase::CreateForm<TFtMainForm>();
    Application().SetMainForm(mainForm);
    mainForm->Show();
    // The profile store is shared by the whole process, so it is emptied before the test as well
    // as after it.
    qktest::MemFilterStore().clear();
    CurrentUserID = 0;
    SetFilterProfileClass(qktest::TMemFilterMgr::StaticClass());
    InstallFilterDialogs();
}

void FilterDialogsFixture::TearDown()
{
    // A QPointer turns null when its form is destroyed, so a test that already got rid of the
    // browse makes this a delete of null, which does nothing.
    delete browse.data();
    EXPECT_TRUE(ui.Failures().isEmpty()) << ui.Failures().join("\n").toStdString();
    EXPECT_EQ(ui.Pending(), 0) << "dialogs expected but not shown";
    TBrowseUserFilter::DefaultEditFilterDialog() = nullptr;
    TBrowseUserFilter::DefaultDefineFiltersDialog() = nullptr;
    SetFilterProfileClass(nullptr);
    qktest::MemFilterStore().clear();
    Application().SetMainForm(nullptr);
    delete mainForm;
    // Objects released with deleteLater are still waiting for the event loop. They are destroyed
    // here, while the dictionary exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    AbortAnyTransaction();
    // tiFtKonto outlives the test, whereas the dictionary does not. Clearing info keeps the next
    // test from starting with what this one left there.
    tiFtKonto.info = nullptr;
    delete dict;
    g_ftDict = nullptr;
    folder.reset();
    SetUiServices(m_previous);
}

void FilterDialogsFixture::InsertKonto(int32_t nr, const QString& name, const QString& ort, Currency saldo, bool gesperrt)
{
    TFtKonto k;
    k.SetDictionary(dict);
    k.d.Nummer = nr;
    k.SetName(name);
    k.SetOrt(ort);
    k.SetSaldo(saldo);
    k.d.Gesperrt = gesperrt ? 1 : 0;
    k.GetPB()->Insert();
}

void FilterDialogsFixture::FillKonten()
{
    static const char* const orte[] = {"Wien", "Graz", "Linz"};
    // The ten inserts form one transaction.
    BeginTransaction();
    // For i = 3 this gives account 3000, "Konto 3", place orte[0] = Wien, raw balance 7500000 =
    // 750.00 at four decimals, blocked. Place and blocking both depend on i % 3, so the blocked
    // accounts 3000, 6000 and 9000 are exactly those in Wien.
    for (int i = 1; i <= 10; ++i)
        InsertKonto(i * 1000, QStringLiteral("Konto %1").arg(i), QString::fromLatin1(orte[i % 3]),
                    Currency::FromRaw(int64_t(i) * 2500000), i % 3 == 0);
    EndTransaction();
}

std::vector<int32_t> FilterDialogsFixture::Scan(const std::function<bool(TFtKonto&)>& keep)
{
    TFtKonto k;
    k.SetDictionary(dict);
    TMkPB* pb = k.GetPB();
    pb->SetKeyNo(0);
    // The status filter is set for the walk and taken back after it.
    pb->InclStatusFilter({9});
    std::vector<int32_t> numbers;
    // The same record object k is refilled on each step, so keep must take what it needs during
    // the call and not hold on to the reference. A nonzero status ends the loop.
    for (pb->First(); pb->status() == 0; pb->Next())
        if (keep(k))
            numbers.push_back(int32_t(k.d.Nummer) + 0);
    pb->ExclStatusFilter({9});
    return numbers;
}

TFtKontoBrowse* FilterDialogsFixture::OpenBrowse()
{
    browse = TFormBase::CreateForm<TFtKontoBrowse>();
    browse->resize(560, 600);
    browse->Show();
    // Handles the events queued by Show, so the caller gets a browse that has already processed
    // them.
    QCoreApplication::processEvents();
    return browse;
}

void FilterDialogsFixture::Retype(QWidget* w, const QString& chars)
{
    FocusOn(w);
    // A line edit is emptied before typing, first by the Delete key and then by clear for whatever
    // that key left. In another kind of widget the characters are typed into what is there.
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->selectAll();
        Key(w, Qt::Key_Delete);
        e->clear();
    }
    Type(w, chars);
}

void FilterDialogsFixture::StoreProfile(const QString& name, TValueFilter& filter, bool currentAndActive)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    filter.WriteData(b);
    qktest::TMemFilterStored stored;
    stored.data = b.data();
    stored.empty = false;
    stored.current = stored.active = currentAndActive;
    // The key joins user, form and list, and profile name: a profile "Offen" is stored under
    // "0|fmFtKontoBrowse.lvData|Offen". A second profile of the same name replaces the first.
    qktest::MemFilterStore()[QStringLiteral("0|fmFtKontoBrowse.lvData|") + name] = stored;
}
