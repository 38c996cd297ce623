// Filter profiles: a filter goes into a profile's stream and comes back out of it, through
// whatever store the installing program supplies.

#include "base/records/tests/FiltersFixture.h"

#include "base/records/FilterMgr.h"
#include "base/utils/PelkitIOUtils.h"

#include <QtCore/QBuffer>

#include <cstring>
#include <map>

namespace {

TValue* Int(int32_t v) { return TValueOrd::CreateAsCopy(TValueLongint::StaticClass(), v).release(); }

struct StoredProfile {
    QByteArray data;
    bool empty = true;
    bool current = false;
};

// The profiles of the memory store, keyed by origin and name.
std::map<QString, StoredProfile>& Store()
{
    static std::map<QString, StoredProfile> store;
    return store;
}

QString OriginKey(TProfileScope s, int8_t k, int32_t u, const QString& h)
{
    return QStringLiteral("%1|%2|%3|%4|").arg(int(s)).arg(int(k)).arg(u).arg(h);
}

// A store whose streams grow but never shrink, like a fixed-size storage stream.
class FixedDevice : public QIODevice {
public:
    explicit FixedDevice(QByteArray* bytes) : m(bytes) { open(QIODevice::ReadWrite | QIODevice::Unbuffered); }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m->size(); }

protected:
    qint64 readData(char* data, qint64 n) override
    {
        n = qMin(n, qint64(m->size()) - pos());
        if (n <= 0)
            return 0;
        std::memcpy(data, m->constData() + pos(), size_t(n));
        return n;
    }
    qint64 writeData(const char* data, qint64 n) override
    {
        if (pos() + n > m->size())
            m->resize(pos() + n);
        std::memcpy(m->data() + pos(), data, size_t(n));
        return n;
    }

private:
    QByteArray* m;
};

class TMemFilterMgr : public TFilterMgr {
    QK_OBJECT(TMemFilterMgr, TFilterMgr, TFilterMgrClassInfo)
public:
    TMemFilterMgr(const QString& origin, const QString& name) : fOrigin(origin), fName(name)
    {
        auto it = Store().find(origin + name);
        if (it != Store().end())
            fProfile = it->second;
    }
    QIODevice* GetStream() override
    {
        if (!fStream)
            CreateStream();
        return fStream.get();
    }
    void CreateStream() override
    {
        if (fixedSize)
            fStream = std::make_unique<FixedDevice>(&fProfile.data);
        else {
            auto buffer = std::make_unique<QBuffer>(&fProfile.data);
            buffer->open(QIODevice::ReadWrite);
            fStream = std::move(buffer);
        }
    }
    bool GetActive() override { return fActive; }
    void SetActive(bool v) override { fActive = v; }
    bool GetCurrent() override { return fProfile.current; }
    void SetCurrent(bool v) override { fProfile.current = v; }
    bool GetTemporary() override { return fTemporary; }
    void SetTemporary(bool v) override { fTemporary = v; }
    bool GetEmpty() override { return fProfile.empty; }
    void SetEmpty(bool v) override { fProfile.empty = v; }
    QString GetName() override { return fName; }
    void SetName(const QString& v) override { fName = v; }
    void Save() override { Store()[fOrigin + fName] = fProfile; }

    static TFilterMgr* ClassCreate(TProfileScope s, int8_t k, int32_t u, const QString& h, const QString& n)
    {
        return new TMemFilterMgr(OriginKey(s, k, u, h), n);
    }
    static TFilterMgr* ClassCreateCurrent(TProfileScope s, int8_t k, int32_t u, const QString& h)
    {
        const QString origin = OriginKey(s, k, u, h);
        for (const auto& [key, p] : Store())
            if (key.startsWith(origin) && p.current)
                return new TMemFilterMgr(origin, key.mid(origin.size()));
        auto* mgr = new TMemFilterMgr(origin, QString());
        mgr->SetCurrent(true);
        return mgr;
    }
    static bool ClassAvailable(TProfileScope s) { return s != psCurrent; }
    static QStringList* ClassCreateFilterNames(TProfileScope s, int8_t k, int32_t u, const QString& h)
    {
        const QString origin = OriginKey(s, k, u, h);
        auto* names = new QStringList;
        for (const auto& [key, p] : Store())
            if (key.startsWith(origin))
                *names << key.mid(origin.size());
        return names;
    }

    bool fixedSize = false;
    StoredProfile fProfile;

private:
    QString fOrigin;
    QString fName;
    bool fActive = false;
    bool fTemporary = false;
    std::unique_ptr<QIODevice> fStream;
};

QByteArray Bytes(TFilter& f)
{
    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    f.WriteData(buf);
    return buf.data();
}

class FilterMgrTest : public FiltersFixture {
protected:
    void SetUp() override
    {
        FiltersFixture::SetUp();
        Store().clear();
        SetFilterProfileClass(TMemFilterMgr::StaticClass());
    }
    void TearDown() override
    {
        SetFilterProfileClass(nullptr);
        Store().clear();
        FiltersFixture::TearDown();
    }
};

} // namespace

QK_DEFINE_CLASS(TMemFilterMgr, "FilterMgrTest")

TEST(FilterProfiles, WithoutAnInstalledClassNothingIsCreated)
{
    SetFilterProfileClass(nullptr);
    EXPECT_EQ(nullptr, CreateFilterProfile(psGlobal, 1, 7, QStringLiteral("Browse"), QStringLiteral("A")));
    EXPECT_EQ(nullptr, CreateCurrentFilterProfile(psGlobal, 1, 7, QStringLiteral("Browse")));
    EXPECT_EQ(nullptr, CreateFilterNames(psGlobal, 1, 7, QStringLiteral("Browse")));

    SetFilterProfileClass(TMemFilterMgr::StaticClass());
    EXPECT_EQ(nullptr, CreateFilterProfile(psCurrent, 1, 7, QStringLiteral("Browse"), QStringLiteral("A")));
    EXPECT_EQ(nullptr, CreateCurrentFilterProfile(psCurrent, 1, 7, QStringLiteral("Browse")));
    EXPECT_EQ(nullptr, CreateFilterNames(psCurrent, 1, 7, QStringLiteral("Browse")));

    // The abstract class itself offers no operation.
    SetFilterProfileClass(TFilterMgr::StaticClass());
    EXPECT_THROW(CreateFilterProfile(psGlobal, 1, 7, QStringLiteral("Browse"), QStringLiteral("A")), EAbstractError);
    SetFilterProfileClass(nullptr);
}

TEST_F(FilterMgrTest, ProfilesStoreAndRestoreFilters)
{
    TUniversalFilter uf;
    uf.valueFilter()->AddRange(QStringLiteral("Gruppe"), Int(4), Int(9), false);
    uf.valueFilter()->SetExpression(QStringLiteral("=Artikel.Name <> Filterparameter(1)"));
    *uf.valueFilter()->GetParamValues() = {QStringLiteral("PB41")};
    uf.exprFilter()->expression = QStringLiteral("=Artikel.Gesperrt");
    const auto expected = Reference([](const ArtikelRow& r) {
        return r.Gruppe >= 4 && r.Gruppe <= 9 && r.Nr != 41 && r.Gesperrt;
    });
    ASSERT_EQ(expected, Walk(&uf, akGruppeNr));
    {
        std::unique_ptr<TFilterMgr> p = CreateFilterProfile(psGlobal, 2, 7, QStringLiteral("FKunde"), QStringLiteral("Gesperrte"));
        ASSERT_NE(nullptr, p);
        EXPECT_TRUE(p->empty());
        p->WriteFilter(&uf);
        EXPECT_TRUE(p->FFTouched);
        EXPECT_FALSE(p->empty());
        p->SetCurrent(true);
        p->Save();
    }
    {
        std::unique_ptr<TFilterMgr> p = CreateFilterProfile(psGlobal, 2, 7, QStringLiteral("FKunde"), QStringLiteral("Zweiter"));
        TValueFilter vf;
        vf.AddRange(QStringLiteral("Nr"), Int(1), Int(10), false);
        p->WriteFilter(&vf);
        p->Save();
    }
    std::unique_ptr<QStringList> names = CreateFilterNames(psGlobal, 2, 7, QStringLiteral("FKunde"));
    ASSERT_NE(nullptr, names);
    EXPECT_EQ(QStringList({QStringLiteral("Gesperrte"), QStringLiteral("Zweiter")}), *names);
    EXPECT_TRUE(CreateFilterNames(psGlobal, 2, 8, QStringLiteral("FKunde"))->isEmpty());

    std::unique_ptr<TFilterMgr> current = CreateCurrentFilterProfile(psGlobal, 2, 7, QStringLiteral("FKunde"));
    ASSERT_NE(nullptr, current);
    EXPECT_EQ(QStringLiteral("Gesperrte"), current->name());
    TUniversalFilter back;
    back.exprFilter()->expression = QStringLiteral("bleibt nicht");
    current->ReadFilter(&back);
    EXPECT_FALSE(current->FFTouched);
    EXPECT_EQ(Bytes(uf), Bytes(back));
    EXPECT_EQ(expected, Walk(&back, akGruppeNr));

    std::unique_ptr<TFilterMgr> second = CreateFilterProfile(psGlobal, 2, 7, QStringLiteral("FKunde"), QStringLiteral("Zweiter"));
    std::unique_ptr<TValueFilter> vf = second->CreateValueFilter();
    EXPECT_EQ(Reference([](const ArtikelRow& r) { return r.Nr <= 10; }), Walk(vf.get(), akNr));
}

TEST_F(FilterMgrTest, EmptyFiltersEmptyTheProfile)
{
    std::unique_ptr<TFilterMgr> p = CreateFilterProfile(psApp, 0, 1, QStringLiteral("X"), QStringLiteral("Y"));
    TValueFilter empty;
    p->FFTouched = true;
    p->WriteFilter(&empty);
    EXPECT_FALSE(p->FFTouched); // nothing changed
    EXPECT_TRUE(p->empty());

    TValueFilter some;
    some.AddRange(QStringLiteral("Nr"), Int(1), Int(2), false);
    p->WriteFilter(&some);
    EXPECT_TRUE(p->FFTouched);
    EXPECT_FALSE(p->empty());
    p->WriteFilter(&empty);
    EXPECT_TRUE(p->FFTouched);
    EXPECT_TRUE(p->empty());

    // Reading an empty profile clears the filter, whatever its stream still holds.
    p->ReadFilter(&some);
    EXPECT_TRUE(some.GetIsEmpty());
    EXPECT_FALSE(p->FFTouched);
}

TEST_F(FilterMgrTest, FixedSizeStoresReadBackWhateverFollowsTheData)
{
    TValueFilter vf;
    vf.AddRange(QStringLiteral("Gruppe"), Int(2), Int(3), false);
    vf.AddRange(QStringLiteral("Nr"), Int(100), Int(2500), false);
    for (char fill : {'\0', '\xFF', '\x41', '\x04'}) {
        SCOPED_TRACE(int(fill));
        TMemFilterMgr p(QStringLiteral("o"), QStringLiteral("n"));
        p.fixedSize = true;
        p.fProfile.data = QByteArray(400, fill);
        p.fProfile.empty = false;
        p.WriteFilter(&vf);
        const QByteArray data = Bytes(vf);
        ASSERT_EQ(400, p.fProfile.data.size());
        EXPECT_EQ(data, p.fProfile.data.left(data.size()));
        EXPECT_EQ(QByteArray(8, '\0'), p.fProfile.data.mid(data.size(), 8));
        std::unique_ptr<TValueFilter> back = p.CreateValueFilter();
        EXPECT_EQ(data, Bytes(*back));
        EXPECT_EQ(Reference([](const ArtikelRow& r) { return r.Gruppe >= 2 && r.Gruppe <= 3 && r.Nr >= 100 && r.Nr <= 2500; }),
                  Walk(back.get(), akGruppeNr));
    }
    // A growing store shrinks to the data.
    TMemFilterMgr grow(QStringLiteral("o"), QStringLiteral("n"));
    grow.fProfile.data = QByteArray(400, 'x');
    grow.WriteFilter(&vf);
    EXPECT_EQ(Bytes(vf), grow.fProfile.data);
}

TEST_F(FilterMgrTest, ADamagedProfileRaisesAndLeaksNothing)
{
    TMemFilterMgr p(QStringLiteral("o"), QStringLiteral("n"));
    p.fProfile.empty = false;
    QBuffer w(&p.fProfile.data);
    w.open(QIODevice::WriteOnly);
    WriteLongintToStream(1, w);
    WriteLongintToStream(1, w);
    WriteStringToStreamLen(QStringLiteral("TUnbekannt"), w);
    w.close();
    EXPECT_THROW(p.CreateValueFilter(), EClassNotFound);
    p.fProfile.data = QByteArray("\x01\0\0", 3);
    p.CreateStream();
    EXPECT_THROW(p.CreateValueFilter(), EReadError);
}
