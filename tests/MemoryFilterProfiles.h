/*
 * Keeps filter profiles in one process-wide map and serves them through the filter manager
 * interface. A manager copies its stored profile into itself when constructed, and its stream and
 * setters change only that copy. Save writes the copy back, so changes that are not saved are lost
 * with the manager. The static functions turn user number and origin into the key prefix that
 * loading, saving and listing share; the scope plays no part in it.
 */
#pragma once
// Filter profiles kept in memory, keyed "user|origin|name": the profile store of the browse
// filter tests. Include it in one source file per test program (it defines the class object).

#include "base/records/FilterMgr.h"
#include "base/records/SSMkAccStatus.h"

#include <QtCore/QBuffer>
#include <QtCore/QStringList>

#include <map>

namespace qktest {

struct TMemFilterStored {
    QByteArray data;
    bool empty = true;
    bool current = false;
    bool active = false;
    bool temporary = false;
};

inline std::map<QString, TMemFilterStored>& MemFilterStore()
{
    // Built on first use; profiles stay until erased, so they carry over from one test to the
    // next.
    static std::map<QString, TMemFilterStored> store;
    return store;
}
// Renaming a profile onto a stored name fails with the engine's duplicate-key status.
inline bool g_memFilterFailDuplicate = false;

class TMemFilterMgr : public TFilterMgr {
    QK_OBJECT(TMemFilterMgr, TFilterMgr, TFilterMgrClassInfo)
public:
    TMemFilterMgr(const QString& origin, const QString& name) : fOrigin(origin), fName(name), fOldName(name)
    {
        auto it = MemFilterStore().find(origin + u'|' + name);
        if (it != MemFilterStore().end())
            p = it->second;
        // The stream works directly on p.data, so p must outlive buffer; its earlier declaration
        // ensures that.
        buffer.setBuffer(&p.data);
        buffer.open(QIODevice::ReadWrite);
    }
    QIODevice* GetStream() override { return &buffer; }
    void CreateStream() override { }
    bool GetActive() override { return p.active; }
    void SetActive(bool v) override { p.active = v; }
    bool GetCurrent() override { return p.current; }
    void SetCurrent(bool v) override { p.current = v; }
    bool GetTemporary() override { return p.temporary; }
    void SetTemporary(bool v) override { p.temporary = v; }
    bool GetEmpty() override { return p.empty; }
    void SetEmpty(bool v) override { p.empty = v; }
    QString GetName() override { return fName; }
    void SetName(const QString& v) override { fName = v; }
    void Save() override
    {
        // Checked before the store is touched: a refused rename leaves both profiles as they were.
        // With the flag off, the rename replaces the profile stored under the new name.
        if (fName != fOldName && MemFilterStore().count(fOrigin + u'|' + fName) && g_memFilterFailDuplicate) {
            auto* ctx = new TMkContext;
            ctx->fStatus = 5;
            throw EMkError(ctx);
        }
        // Erase comes first because both keys are equal when the name is unchanged; the other
        // order would delete the profile just saved.
        MemFilterStore().erase(fOrigin + u'|' + fOldName);
        MemFilterStore()[fOrigin + u'|' + fName] = p;
        fOldName = fName;
    }
    static TFilterMgr* ClassCreate(TProfileScope, int8_t, int32_t u, const QString& h, const QString& n)
    {
        return new TMemFilterMgr(QString::number(u) + u'|' + h, n);
    }
    static TFilterMgr* ClassCreateCurrent(TProfileScope, int8_t, int32_t, const QString&) { return nullptr; }
    static bool ClassAvailable(TProfileScope) { return true; }
    static QStringList* ClassCreateFilterNames(TProfileScope, int8_t, int32_t u, const QString& h)
    {
        // The closing separator keeps similar origins apart: "3|Ab|" matches "3|Ab|X", listed as
        // "X", but not "3|Abc|X".
        const QString origin = QString::number(u) + u'|' + h + u'|';
        auto* names = new QStringList;
        for (const auto& [key, value] : MemFilterStore())
            if (key.startsWith(origin))
                *names << key.mid(origin.size());
        return names;
    }

    TMemFilterStored p;

private:
    QString fOrigin;
    QString fName;
    QString fOldName;
    QBuffer buffer;
};

} // namespace qktest

QK_DEFINE_CLASS(qktest::TMemFilterMgr, "MemoryFilterProfiles")
