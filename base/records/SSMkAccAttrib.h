#pragma once
// Attributes of fields and domains as the catalogue stores them: allowed characters, ranges and
// values, defaults, null values, masks, formats, enumerations, domains and flags; the objects the
// attribute records turn into, the container that fields and domains share, and the process-wide
// map of enumeration identity bases.

#include "base/values/TypInfo.h"

#include <QtCore/QStringList>
#include <functional>
#include <memory>
#include <vector>

class TDomain;
class TValue;
class TValidator;
class TValidatorList;
class TValueClassInfo;

enum TAttribType : uint8_t {
    atChar, atDefault, atHeader, atMask, atRange, atValues, atEnumeration, atFlags, atDomain, atNull, atFormat,
    atEnumID
};

enum TAttribFlag : uint8_t { afNotNull, afNoRead, afNoWrite, afHidden, afInit, afArray, afSFX, afUser, afUpCase };
using TAttribFlags = uint16_t;
constexpr TAttribFlags AttribFlag(TAttribFlag f) { return TAttribFlags(1u << f); }

// The stored type code of each kind; any other code is an assertion failure.
extern const char AttribTypeToChar[12];
TAttribType CharToAttribType(char typeChar);

// Splits the first size bytes of an attribute content at NUL bytes (an empty content is one empty token).
QStringList AttribTokens(const uint8_t* content, int size);

class TAttrib : public TPersistent {
public:
    virtual void Init(const uint8_t* content, int16_t size) = 0;
    // The validator this attribute asks of values of the given class; none for most kinds.
    virtual TValidator* CreateValidator(const TValueClassInfo* valueClass);

    int16_t fId = 0;
    TAttribType fAttribType = atChar;
};

class TTokenAttrib : public TAttrib {
public:
    void Init(const uint8_t* content, int16_t size) override;
    QString GetFirstToken() const { return fTokens.value(0); }
    QStringList fTokens;
};

class TCharAttrib : public TTokenAttrib {
public:
    TValidator* CreateValidator(const TValueClassInfo* valueClass) override;
};
class TDefaultAttrib : public TTokenAttrib { };
class THeaderAttrib : public TTokenAttrib { };
class TMaskAttrib : public TTokenAttrib {
public:
    void GetNumericMask(int& length, int& decimals, bool& thousands) const;
};
class TRangeAttrib : public TTokenAttrib {
public:
    TValidator* CreateValidator(const TValueClassInfo* valueClass) override;
};
class TValuesAttrib : public TTokenAttrib {
public:
    TValidator* CreateValidator(const TValueClassInfo* valueClass) override;
};
class TEnumAttrib : public TTokenAttrib { };
class TEnumIDAttrib : public TEnumAttrib {
public:
    void Init(const uint8_t* content, int16_t size) override;
    int32_t fBase = 0;
};
class TFlagsAttrib : public TAttrib {
public:
    void Init(const uint8_t* content, int16_t size) override;
    TAttribFlags fFlags = 0;
};
class TSFXAttrib : public TFlagsAttrib {
public:
    void Init(const uint8_t* content, int16_t size) override;
    QString fName;
};
class TDomainAttrib : public TAttrib {
public:
    void Init(const uint8_t* content, int16_t size) override;
    // The stored domain id (the dictionary reader resolves it to fDomain).
    int16_t fDomainId = 0;
    TDomain* fDomain = nullptr;
};
class TNullAttrib : public TTokenAttrib { };
class TFormatAttrib : public TTokenAttrib {
public:
    void GetNumericMask(int& length, int& decimals, bool& thousands) const;
};

// Makes the attribute object of a stored attribute (type code, owner id, content area and size).
std::unique_ptr<TAttrib> CreateAttribFromContent(char typeChar, int16_t id, const uint8_t* content, int16_t size);

// What fields and domains share: their flags and attribute objects.
class TContainsAttribs : public TPersistent {
public:
    ~TContainsAttribs() override;
    virtual uint8_t GetDataType() const = 0;
    virtual int16_t GetSize() const = 0;

    void AddAttrib(TAttrib* attrib); // takes ownership
    int GetAttribCount() const { return int(fAttributes.size()); }
    TAttrib* GetAttrib(int i) const { return fAttributes[size_t(i)].get(); }

    bool HasFlag(TAttribFlag f) const { return fFlags & AttribFlag(f); }
    bool GetIsNotNull() const { return HasFlag(afNotNull); }
    bool GetIsInit() const { return HasFlag(afInit); }
    bool GetIsArray() const { return HasFlag(afArray); }
    bool GetIsHidden() const { return HasFlag(afHidden); }
    bool GetIsNoRead() const { return HasFlag(afNoRead); }
    bool GetIsNoWrite() const { return HasFlag(afNoWrite); }
    bool GetIsSFX() const { return HasFlag(afSFX); }
    bool GetIsUser() const { return HasFlag(afUser); }
    bool GetIsUpCase() const { return HasFlag(afUpCase); }
    bool GetIsReserved() const { return GetIsNoRead() && GetIsNoWrite(); }
    bool GetIsEnumID() const { return GetEnumIDAttrib() != nullptr; }

    QString GetDefaultStr() const;
    QString GetDefaultStrEID() const;
    QString GetNullStr() const;
    QString GetFormatStr() const;
    QString GetSFXName() const;
    TDomain* GetDomain() const;
    TEnumAttrib* GetEnumAttrib() const;
    TEnumIDAttrib* GetEnumIDAttrib() const;
    TMaskAttrib* GetMaskAttrib() const;
    TFormatAttrib* GetFormatAttrib() const;
    TSFXAttrib* GetSFXAttrib() const;

    const TValueClassInfo* ValueClass() const;
    std::unique_ptr<TValue> CreateDefaultValue() const;
    std::unique_ptr<TValue> CreateNullValueOfAttribs() const;
    void GetEnumIdsAndTexts(QStringList* strings) const;
    void GetEnumIds(QStringList* strings) const;
    void GetEnumTexts(QStringList* strings) const;
    // EStringListError when id - base lies outside the texts.
    QString GetEnumTextByID(int32_t id) const;
    bool GetNumericMask(int& length, int& decimals, bool& thousands) const;
    void RemoveFlag(TAttribFlag flag);
    // The validators of the attributes, in order; the caller frees the list.
    std::unique_ptr<TValidatorList> CreateValidatorList() const;
    TValidator* CreateCharValidator() const;

    TAttribFlags fFlags = 0;
    std::vector<std::unique_ptr<TAttrib>> fAttributes;

private:
    template <class A> A* firstOf() const;
};

// Enumeration identity bases registered by name (kept in registration order, duplicates kept).
void AddEnumIDMapping(int32_t base, const QString& name);
void RemoveEnumIDMapping(const QString& name);
bool EnumIDToIdent(int32_t base, QString& name);
bool IdentToEnumID(const QString& name, int32_t& base);
void GetEnumValues(const std::function<void(const QString&)>& callback);
// Drops the registry (the record layer's end).
void ClearEnumIDMappings();
