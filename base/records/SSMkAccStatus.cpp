#include "base/records/SSMkAccStatus.h"

#include <algorithm>

TStatusSet::TStatusSet(std::initializer_list<int16_t> stati)
    : fStatusList(stati)
{
    Assert(fStatusList.size() < 256, QStringLiteral("SSMkAcc.TStatusSet.Create"));
}

TStatusSet::TStatusSet(const int16_t* stati, int count)
    : fStatusList(stati, stati + count)
{
    Assert(fStatusList.size() < 256, QStringLiteral("SSMkAcc.TStatusSet.Create"));
}

void TStatusSet::Incl(std::initializer_list<int16_t> stati) { Incl(stati.begin(), int(stati.size())); }

void TStatusSet::Incl(const int16_t* stati, int count)
{
    Assert(fStatusList.size() + size_t(count) < 256, QStringLiteral("SSMkAcc.TStatusSet.Incl"));
    std::vector<int16_t> old = fStatusList;
    for (int i = 0; i < count; ++i) {
        auto it = std::find(old.begin(), old.end(), stati[i]);
        if (it != old.end())
            old.erase(it);
    }
    std::vector<int16_t> merged(stati, stati + count);
    merged.insert(merged.end(), old.begin(), old.end());
    fStatusList.swap(merged);
}

void TStatusSet::Excl(std::initializer_list<int16_t> stati) { Excl(stati.begin(), int(stati.size())); }

void TStatusSet::Excl(const int16_t* stati, int count)
{
    if (fIncludeAll)
        return;
    for (int i = 0; i < count; ++i) {
        auto it = std::find(fStatusList.begin(), fStatusList.end(), stati[i]);
        if (it != fStatusList.end())
            fStatusList.erase(it);
    }
    fStatusList.shrink_to_fit();
}

bool TStatusSet::IsIn(int16_t status) const
{
    if (fIncludeAll)
        return true;
    for (int16_t s : fStatusList)
        if (s == status)
            return true;
    return false;
}

QString TMkContext::GetStatStr() const { return GetStatusStr(fStatus); }
QString TMkContext::GetOpStr() const { return GetOperationStr(fOp); }

QString TMkContext::GetStatStrDetail() const
{
    if (fStatus == 161)
        return QStringLiteral("Ursache: Die Benutzerlizenzen der Datenbank-Engine sind erschöpft oder nicht aktiviert.");
    return QString();
}

namespace {
QString errorMessage(const TMkContext* c)
{
    if (!c)
        return QStringLiteral("Microkernel Database Engine");
    return QStringLiteral("Microkernel Database Engine\r\nStatus: '%1' (%2)\r\nOperation: '%3' (%4)\r\nDatei: '%5'")
        .arg(c->GetStatStr())
        .arg(c->fStatus)
        .arg(c->GetOpStr())
        .arg(c->fOp)
        .arg(c->fFileName);
}
} // namespace

EMkError::EMkError(TMkContext* aContext)
    : Exception(errorMessage(aContext))
    , fContext(aContext)
{
}

EMkError::EMkError(const EMkError& other)
    : Exception(other)
    , fContext(other.fContext ? new TMkContext(*other.fContext) : nullptr)
{
}

EMkError::~EMkError() = default;
