#pragma once
// Engine statuses: the sets a caller tolerates, the context of a failed call and its exception.

#include "base/records/MkTypes.h"
#include "base/utils/Rtl.h"

#include <QtCore/QString>
#include <initializer_list>
#include <vector>

class TTable;
class TDictionary;

// The statuses one position block accepts; any other status of 1 or more raises EMkError.
class TStatusSet {
public:
    explicit TStatusSet(std::initializer_list<int16_t> stati = {});
    TStatusSet(const int16_t* stati, int count);
    // New statuses go in front of what remains of the old list; fails at 256 entries.
    void Incl(std::initializer_list<int16_t> stati);
    void Incl(const int16_t* stati, int count);
    // Removes the first equal entry per status; nothing while fIncludeAll is set.
    void Excl(std::initializer_list<int16_t> stati);
    void Excl(const int16_t* stati, int count);
    bool IsIn(int16_t status) const;

    uint8_t Size() const { return uint8_t(fStatusList.size()); }
    const std::vector<int16_t>& List() const { return fStatusList; }
    bool fIncludeAll = false;

private:
    std::vector<int16_t> fStatusList;
};

// What is known about one failed engine call.
class TMkContext {
public:
    int16_t fStatus = 0;
    int16_t fOp = 0;
    QString fFileName;
    QString fTableName;
    int8_t fKeyNo = 0;
    TKeyBuffer fKeyBuffer {};
    TTable* fTable = nullptr;
    TDictionary* fDictionary = nullptr;
    QString fExtendedInfo;

    QString GetStatStr() const;
    QString GetOpStr() const;
    // An extra explanation line; only status 161 has one.
    QString GetStatStrDetail() const;
};

class EMkError : public Exception {
public:
    // Takes ownership of the context (may be nullptr).
    explicit EMkError(TMkContext* aContext);
    EMkError(const EMkError& other);
    EMkError& operator=(const EMkError&) = delete;
    ~EMkError() override;
    int16_t GetStatus() const { return fContext ? fContext->fStatus : -1; }
    const TMkContext* Context() const { return fContext.get(); }

    std::unique_ptr<TMkContext> fContext;
};

// Its handling aborts the open transaction and shows nothing.
QK_DECLARE_EXCEPTION(EAbortWithTransaction, Exception);

QString GetStatusStr(int16_t status);
QString GetOperationStr(int16_t op);
const QString& UnknownCodeText();
int StatusTextCount();
