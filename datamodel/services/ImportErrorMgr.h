#pragma once
// How an import reacts to inconsistencies in tax and delivery data it meets while posting: per
// kind of import (a named configuration) and per numbered message, stop with an error, warn,
// repair with or without a warning, or ignore.

#include "base/values/SysFormat.h"

#include <QtCore/QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

enum TImportErrorMgrResult : uint8_t {
    iemrError = 0,
    iemrWarning = 1,
    iemrRepairAndWarning = 2,
    iemrRepair = 3,
    iemrIgnore = 4,
    iemrDefault = 5, // take the reaction of the base configuration
};
constexpr int ImportErrorMgrResultCount = 6;

// A set of reactions, one bit per value.
class TImportErrorMgrResults {
public:
    constexpr TImportErrorMgrResults() = default;
    constexpr TImportErrorMgrResults(std::initializer_list<TImportErrorMgrResult> results)
    {
        for (TImportErrorMgrResult r : results)
            m_bits |= uint8_t(1u << r);
    }
    constexpr bool Contains(TImportErrorMgrResult r) const { return (m_bits >> r) & 1u; }
    constexpr bool operator==(const TImportErrorMgrResults&) const = default;

private:
    uint8_t m_bits = 0;
};

// Display names of the reactions, in the order of the enumeration.
extern const std::array<QString, ImportErrorMgrResultCount> ImportErrorMgrResultAsTEXT;

// One row of the built-in message table.
struct TImportErrorMgrMsg {
    int32_t ID;
    QString ConfigText;
    QString ErrorText; // a format string
    TImportErrorMgrResults AllowedResults;
};
constexpr int ImportErrorMgrMsgCount = 24;
// The built-in messages, IDs 1 to 24 in order.
const std::array<TImportErrorMgrMsg, ImportErrorMgrMsgCount>& ImportErrorMgrMsgs();

class TImportErrorConfigList;

// An owning list whose items are looked up by key and created when missing.
template <class T>
class TImportErrorOwningList {
public:
    int Count() const { return int(m_items.size()); }
    T* Item(int index) const { return m_items.at(size_t(index)).get(); }
    // Removes every item (a configuration file replaces all configurations).
    void Clear() { m_items.clear(); }

protected:
    template <class Match, class Make>
    T* FindOrAppend(Match match, Make make)
    {
        for (const auto& item : m_items)
            if (match(*item))
                return item.get();
        m_items.push_back(make());
        return m_items.back().get();
    }

private:
    std::vector<std::unique_ptr<T>> m_items;
};

// One message in one configuration.
class TImportErrorConfigItem {
public:
    TImportErrorConfigItem(TImportErrorConfigList* parent, int32_t id);

    int32_t ID;
    TImportErrorMgrResult Result = iemrError;
    std::array<QString, ImportErrorMgrResultCount> MsgText; // empty = not overridden
    QString Bezeichnung;
    QString Beschreibung;
    TImportErrorConfigList* Parent() const { return m_parent; }

    // From the built-in table; raises ERangeError for an ID outside 1 to 24.
    TImportErrorMgrResults AllowedResults() const;
    QString GetMsgText(TImportErrorMgrResult result) const;
    QString GetMsgTextEff(TImportErrorMgrResult result) const;
    QString BezeichnungEff() const;
    QString BeschreibungEff() const;
    // The item of the same ID in the base configuration, or null without one.
    TImportErrorConfigItem* BaseItem() const;

private:
    TImportErrorConfigList* m_parent;
};

// One configuration: an owning list of items.
class TImportErrorConfigList : public TImportErrorOwningList<TImportErrorConfigItem> {
public:
    explicit TImportErrorConfigList(const QString& name);
    TImportErrorConfigList(const TImportErrorConfigList&) = delete;
    TImportErrorConfigList& operator=(const TImportErrorConfigList&) = delete;

    QString Name; // the key, compared exactly
    QString Bezeichnung;
    TImportErrorConfigList* BaseConfig = nullptr; // not owned

    // Created with reaction iemrError and no texts, and appended, when missing.
    TImportErrorConfigItem* GetItemByID(int32_t id);
};

// The owning list of configurations.
class TImportErrorConfigListList : public TImportErrorOwningList<TImportErrorConfigList> {
public:
    // Null for an empty name; otherwise created (empty, no base) and appended when missing.
    TImportErrorConfigList* GetItemByName(const QString& name);
};

class TImportErrorMgr {
public:
    TImportErrorMgr(); // with the built-in configurations
    TImportErrorMgr(const TImportErrorMgr&) = delete;
    TImportErrorMgr& operator=(const TImportErrorMgr&) = delete;

    TImportErrorConfigListList Configs;

    // Creates the built-in configurations VELTARA, EINAUS and BUCHEN with their reactions.
    void InitDefaults();
    // Reacts to message msgId of configuration configName. args[0] is a context prefix (such as
    // the voucher), the rest fill the message's placeholders. iemrError raises EImpExpException;
    // warnings are sent as import messages. iemrRepairAndWarning returns iemrRepair.
    TImportErrorMgrResult Msg(const QString& configName, int32_t msgId, const std::vector<TFormatArg>& args);
};

// The process-wide manager, created with its defaults on first use.
TImportErrorMgr& glbImportErrorMgr();
// Frees the process-wide manager (package end); the next call creates it again.
void FreeImportErrorMgr();
