/*
 * Moves filters into and out of stored profiles and hands out profile objects of one installed
 * class. The class object is shared state: the factory functions at the end look it up on each
 * call, ask it whether it serves the requested scope, and yield null if it does not or if none is
 * installed. A profile's stream carries the filter's data while its empty flag decides whether
 * that data is read, so WriteFilter has to keep both in step.
 */
#include "base/records/FilterMgr.h"

#include "base/records/Filters.h"
#include "base/utils/PelkitIOUtils.h"

#include <QtCore/QBuffer>
#include <QtCore/QFileDevice>

QK_DEFINE_CLASS(TFilterMgr, "FilterMgr")

namespace {

TFilterMgrClass& installedClass()
{
    static TFilterMgrClass cls = nullptr;
    return cls;
}

[[noreturn]] void abstractCall() { throw EAbstractError(QStringLiteral("Abstrakter Fehler")); }

// Empties the stream where the device can shrink; other stores keep their size.
void truncateStream(QIODevice& stream)
{
    if (auto* buffer = qobject_cast<QBuffer*>(&stream)) {
        // Rewinding comes first, otherwise the buffer's position would stay behind the end of the
        // emptied data.
        buffer->seek(0);
        buffer->buffer().clear();
    } else if (auto* file = qobject_cast<QFileDevice*>(&stream))
        file->resize(0);
}

} // namespace

TFilterMgr::~TFilterMgr() = default;

// The Impl class object calls these operations statically on its profile class, so one that the
// class does not hide ends up here and raises instead of returning a null profile.
TFilterMgr* TFilterMgr::ClassCreate(TProfileScope, int8_t, int32_t, const QString&, const QString&) { abstractCall(); }
TFilterMgr* TFilterMgr::ClassCreateCurrent(TProfileScope, int8_t, int32_t, const QString&) { abstractCall(); }
bool TFilterMgr::ClassAvailable(TProfileScope) { abstractCall(); }
QStringList* TFilterMgr::ClassCreateFilterNames(TProfileScope, int8_t, int32_t, const QString&) { abstractCall(); }

void TFilterMgr::ReadFilter(TFilter* aFilter)
{
    aFilter->Clear();
    if (!GetEmpty()) {
        QIODevice* s = GetStream();
        s->seek(0);
        aFilter->ReadData(*s);
    }
    FFTouched = false;
}

void TFilterMgr::WriteFilter(TFilter* aFilter)
{
    if (aFilter->GetIsEmpty()) {
        // The old state must be read before SetEmpty changes it: emptying a filled profile counts
        // as a change, emptying an empty one does not. The stream keeps its bytes; the flag alone
        // keeps ReadFilter from reading them.
        FFTouched = !GetEmpty();
        SetEmpty(true);
        return;
    }
    FFTouched = true;
    QIODevice* s = GetStream();
    truncateStream(*s);
    s->seek(0);
    aFilter->WriteData(*s);
    // A position short of the size means that an older, longer filter still lies behind the new
    // one, for example 40 bytes written over 100.
    if (s->pos() < s->size()) {
        // A store that cannot shrink: optional items beyond the data read as empty strings.
        WriteLongintToStream(0, *s);
        WriteLongintToStream(0, *s);
    }
    // A store that keeps the flag itself would otherwise read the new filter back as empty.
    SetEmpty(false);
}

std::unique_ptr<TValueFilter> TFilterMgr::CreateValueFilter()
{
    auto filter = std::make_unique<TValueFilter>();
    ReadFilter(filter.get());
    return filter;
}

void SetFilterProfileClass(TFilterMgrClass aClass) { installedClass() = aClass; }

TFilterMgrClass FilterProfileClass() { return installedClass(); }

namespace {
// The installed class when it offers profiles of that scope.
TFilterMgrClass availableClass(TProfileScope aScope)
{
    TFilterMgrClass cls = installedClass();
    return cls && cls->Available(aScope) ? cls : nullptr;
}
} // namespace

std::unique_ptr<TFilterMgr> CreateFilterProfile(TProfileScope aScope, int8_t aKind, int32_t aUserId,
                                                const QString& aHerkunft, const QString& aName)
{
    TFilterMgrClass cls = availableClass(aScope);
    return std::unique_ptr<TFilterMgr>(cls ? cls->Create(aScope, aKind, aUserId, aHerkunft, aName) : nullptr);
}

std::unique_ptr<TFilterMgr> CreateCurrentFilterProfile(TProfileScope aScope, int8_t aKind, int32_t aUserId,
                                                       const QString& aHerkunft)
{
    TFilterMgrClass cls = availableClass(aScope);
    return std::unique_ptr<TFilterMgr>(cls ? cls->CreateCurrent(aScope, aKind, aUserId, aHerkunft) : nullptr);
}

std::unique_ptr<QStringList> CreateFilterNames(TProfileScope aScope, int8_t aKind, int32_t aUserId,
                                               const QString& aHerkunft)
{
    TFilterMgrClass cls = availableClass(aScope);
    return std::unique_ptr<QStringList>(cls ? cls->CreateFilterNames(aScope, aKind, aUserId, aHerkunft) : nullptr);
}
