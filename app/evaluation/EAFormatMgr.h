#pragma once
// The format options of evaluations with their values, defaults, text forms and overlay rules,
// and the format set that reads them for the current place of a lookup (level, column level,
// line kind, cell part and result line).

#include "datamodel/posting/EAFormatBaseMgr.h"

#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <cstdint>
#include <memory>

class QFont;

// The system colours of window text and window backgrounds, as stored colour numbers.
inline constexpr int32_t EAFormatFarbeFensterText = int32_t(0xFF000008);
inline constexpr int32_t EAFormatFarbeFenster = int32_t(0xFF000005);


// The option of one kind; overlaying another option of the same kind follows the kind's rule.
class TEAFormatOptionFibuBase : public TEAFormatOptionBase {
public:
    TEAFormatOptionFibuBase(TEAFormatOptionList* parent, TEAFormatOptionType typ) : TEAFormatOptionBase(parent), fTyp(typ) { }
    TEAFormatOptionType formatOptionType() const override { return fTyp; }
    void CopyWertFrom(const TEAFormatOptionBase& other) override;
    virtual void OverlayWith(const TEAFormatOptionFibuBase& other) = 0;

private:
    TEAFormatOptionType fTyp;
};

class TEAFormatOptionCurrencyBase : public TEAFormatOptionFibuBase {
public:
    using TEAFormatOptionFibuBase::TEAFormatOptionFibuBase;
    QString WertAsString() const override;
    void SetWertAsString(const QString& text) override;
    void InitToDefault() override;
    // A relative option adds its amount, an absolute one replaces it.
    void OverlayWith(const TEAFormatOptionFibuBase& other) override;
    virtual Currency DefaultValue() const;
    Currency Wert;
    bool IstRelativ = false;
};

// A whole number kept as an amount and read rounded.
class TEAFormatOptionIntegerBase : public TEAFormatOptionCurrencyBase {
public:
    using TEAFormatOptionCurrencyBase::TEAFormatOptionCurrencyBase;
    void SetWertAsString(const QString& text) override;
    int32_t WertInt() const;
};

class TEAFormatOptionEinruecken : public TEAFormatOptionCurrencyBase {
public:
    explicit TEAFormatOptionEinruecken(TEAFormatOptionList* parent) : TEAFormatOptionCurrencyBase(parent, eaftEinruecken) { }
    QString WertAsString() const override;
    void SetWertAsString(const QString& text) override;
    void InitToDefault() override;
    void OverlayWith(const TEAFormatOptionFibuBase& other) override;
    bool Absolut = false;
};

class TEAFormatOptionBooleanBase : public TEAFormatOptionFibuBase {
public:
    using TEAFormatOptionFibuBase::TEAFormatOptionFibuBase;
    QString WertAsString() const override { return Wert ? QStringLiteral("J") : QStringLiteral("N"); }
    void SetWertAsString(const QString& text) override;
    void InitToDefault() override { Wert = DefaultValue(); }
    void OverlayWith(const TEAFormatOptionFibuBase& other) override;
    virtual bool DefaultValue() const;
    bool Wert = false;
};

class TEAFormatOptionStringBase : public TEAFormatOptionFibuBase {
public:
    using TEAFormatOptionFibuBase::TEAFormatOptionFibuBase;
    QString WertAsString() const override { return Wert; }
    void SetWertAsString(const QString& text) override { Wert = text; }
    void InitToDefault() override { Wert = GetDefaultValue(); }
    void OverlayWith(const TEAFormatOptionFibuBase& other) override;
    virtual QString GetDefaultValue() const;
    QString Wert;
};

class TEAFormatOptionColorBase : public TEAFormatOptionFibuBase {
public:
    using TEAFormatOptionFibuBase::TEAFormatOptionFibuBase;
    QString WertAsString() const override { return QString::number(Wert); }
    void SetWertAsString(const QString& text) override;
    void InitToDefault() override { Wert = DefaultColor(); }
    void OverlayWith(const TEAFormatOptionFibuBase& other) override;
    virtual int32_t DefaultColor() const;
    int32_t Wert = 0;
};

class TEAFormatOptionNumFormatBase : public TEAFormatOptionFibuBase {
public:
    using TEAFormatOptionFibuBase::TEAFormatOptionFibuBase;
    QString WertAsString() const override { return QString::number(int(Wert)); }
    void SetWertAsString(const QString& text) override;
    void InitToDefault() override { Wert = gfNumerisch; }
    void OverlayWith(const TEAFormatOptionFibuBase& other) override;
    TGliederungsNumFormat Wert = gfNumerisch;
};

class TEAFormatOptionAnzeigeArtBase : public TEAFormatOptionFibuBase {
public:
    using TEAFormatOptionFibuBase::TEAFormatOptionFibuBase;
    QString WertAsString() const override;
    void SetWertAsString(const QString& text) override;
    void InitToDefault() override { Wert = faaTextBetragOderProzent; }
    // A more specific display kind, once reached, stays.
    void OverlayWith(const TEAFormatOptionFibuBase& other) override;
    TEAFormatierungAnzeigeArt Wert = faaTextBetragOderProzent;
};

class TEAFormatOptionAusrichtungBase : public TEAFormatOptionFibuBase {
public:
    using TEAFormatOptionFibuBase::TEAFormatOptionFibuBase;
    QString WertAsString() const override;
    void SetWertAsString(const QString& text) override;
    void InitToDefault() override { Wert = fauLinks; }
    void OverlayWith(const TEAFormatOptionFibuBase& other) override;
    TEAFormatierungAusrichtung Wert = fauLinks;
};

// One option kind on its value base.
template <class Base, TEAFormatOptionType T>
class TEAFormatOptionKind : public Base {
public:
    explicit TEAFormatOptionKind(TEAFormatOptionList* parent) : Base(parent, T) { }
};

using TEAFormatOptionFont_Name = TEAFormatOptionKind<TEAFormatOptionStringBase, eaftFont_Name>;
using TEAFormatOptionFont_Color = TEAFormatOptionKind<TEAFormatOptionColorBase, eaftFont_Color>;
using TEAFormatOptionFont_Size = TEAFormatOptionKind<TEAFormatOptionIntegerBase, eaftFont_Size>;
using TEAFormatOptionFont_Bold = TEAFormatOptionKind<TEAFormatOptionBooleanBase, eaftFont_Bold>;
using TEAFormatOptionFont_Italic = TEAFormatOptionKind<TEAFormatOptionBooleanBase, eaftFont_Italic>;
using TEAFormatOptionFont_Underline = TEAFormatOptionKind<TEAFormatOptionBooleanBase, eaftFont_Underline>;
using TEAFormatOptionFont_StrikeOut = TEAFormatOptionKind<TEAFormatOptionBooleanBase, eaftFont_StrikeOut>;
using TEAFormatOptionBackground_Color = TEAFormatOptionKind<TEAFormatOptionColorBase, eaftBackground_Color>;
using TEAFormatOptionBackground_Style = TEAFormatOptionKind<TEAFormatOptionIntegerBase, eaftBackground_Style>;
using TEAFormatOptionLineTop_Cnt = TEAFormatOptionKind<TEAFormatOptionIntegerBase, eaftLineTop_Cnt>;
using TEAFormatOptionLineTop_Color = TEAFormatOptionKind<TEAFormatOptionColorBase, eaftLineTop_Color>;
using TEAFormatOptionLineTop_Width = TEAFormatOptionKind<TEAFormatOptionCurrencyBase, eaftLineTop_Width>;
using TEAFormatOptionLineTop_Style = TEAFormatOptionKind<TEAFormatOptionIntegerBase, eaftLineTop_Style>;
using TEAFormatOptionLineBottom_Cnt = TEAFormatOptionKind<TEAFormatOptionIntegerBase, eaftLineBottom_Cnt>;
using TEAFormatOptionLineBottom_Color = TEAFormatOptionKind<TEAFormatOptionColorBase, eaftLineBottom_Color>;
using TEAFormatOptionLineBottom_Width = TEAFormatOptionKind<TEAFormatOptionCurrencyBase, eaftLineBottom_Width>;
using TEAFormatOptionLineBottom_Style = TEAFormatOptionKind<TEAFormatOptionIntegerBase, eaftLineBottom_Style>;
using TEAFormatOptionLineLeft_Cnt = TEAFormatOptionKind<TEAFormatOptionIntegerBase, eaftLineLeft_Cnt>;
using TEAFormatOptionLineLeft_Color = TEAFormatOptionKind<TEAFormatOptionColorBase, eaftLineLeft_Color>;
using TEAFormatOptionLineLeft_Width = TEAFormatOptionKind<TEAFormatOptionCurrencyBase, eaftLineLeft_Width>;
using TEAFormatOptionLineLeft_Style = TEAFormatOptionKind<TEAFormatOptionIntegerBase, eaftLineLeft_Style>;
using TEAFormatOptionLineRight_Cnt = TEAFormatOptionKind<TEAFormatOptionIntegerBase, eaftLineRight_Cnt>;
using TEAFormatOptionLineRight_Color = TEAFormatOptionKind<TEAFormatOptionColorBase, eaftLineRight_Color>;
using TEAFormatOptionLineRight_Width = TEAFormatOptionKind<TEAFormatOptionCurrencyBase, eaftLineRight_Width>;
using TEAFormatOptionLineRight_Style = TEAFormatOptionKind<TEAFormatOptionIntegerBase, eaftLineRight_Style>;
using TEAFormatOptionMitUeberschrift = TEAFormatOptionKind<TEAFormatOptionBooleanBase, eaftMitUeberschrift>;
using TEAFormatOptionMitSummentext = TEAFormatOptionKind<TEAFormatOptionBooleanBase, eaftMitSummentext>;
using TEAFormatOptionNummerierung_Format = TEAFormatOptionKind<TEAFormatOptionNumFormatBase, eaftNummerierung_Format>;
using TEAFormatOptionNummerierung_Anzahl = TEAFormatOptionKind<TEAFormatOptionIntegerBase, eaftNummerierung_Anzahl>;
using TEAFormatOptionNummerierung_Delimiter = TEAFormatOptionKind<TEAFormatOptionStringBase, eaftNummerierung_Delimiter>;
using TEAFormatOptionZahlenformat = TEAFormatOptionKind<TEAFormatOptionStringBase, eaftZahlenformat>;
using TEAFormatOptionAnzeigeart = TEAFormatOptionKind<TEAFormatOptionAnzeigeArtBase, eaftAnzeigeart>;
using TEAFormatOptionAusrichtung = TEAFormatOptionKind<TEAFormatOptionAusrichtungBase, eaftAusrichtung>;
using TEAFormatOptionAbstandRechts = TEAFormatOptionKind<TEAFormatOptionCurrencyBase, eaftAbstandRechts>;
using TEAFormatOptionAbstandUnten = TEAFormatOptionKind<TEAFormatOptionCurrencyBase, eaftAbstandUnten>;
using TEAFormatOptionSeitenumbruch = TEAFormatOptionKind<TEAFormatOptionBooleanBase, eaftSeitenumbruch>;
using TEAFormatOptionKeineNullwerte = TEAFormatOptionKind<TEAFormatOptionBooleanBase, eaftKeineNullwerte>;
using TEAFormatOptionKeineDoppelBetraege = TEAFormatOptionKind<TEAFormatOptionBooleanBase, eaftKeineDoppelBetraege>;
using TEAFormatOptionZusatztext = TEAFormatOptionKind<TEAFormatOptionStringBase, eaftZusatztext>;

// Registers the class of every option kind with the option-class registry (once).
void EAFormatOptionenRegistrieren();

class TEAFormatMgr : public TEAFormatMgrBase {
public:
    TEAFormatMgr(TEAFormatgruppeInt formatGruppe, const QString& internalName) : TEAFormatMgrBase(formatGruppe, internalName) { }

    // An empty set over this one (its predecessor) at the same place.
    std::unique_ptr<TEAFormatMgr> CreateCopy();
    // The basic format set: the stored one (no group, code 99999) or a new unsaved one.
    static std::unique_ptr<TEAFormatMgr> CreateEADefaultFormat();

    int32_t CurrLevel = -9999;
    int32_t CurrColLevel = 0;
    TEAFormatFuer CurrFuer = effAllgemein;
    TEAFormatFuer2 CurrFuer2 = ef2Allgemein;
    QString CurrResultGUID;
    QString CacheInfo;

    // The effective option of the kind at the current place.
    TEAFormatOptionBase* GetFormatByOption(TEAFormatOptionType option);
    // Typed readers at the current place; a kind of another value base raises EConvertError,
    // except that GetIntegerOption also reads amounts (rounded) and answers 0 for other kinds.
    QString GetStringOption(TEAFormatOptionType option);
    bool GetBooleanOption(TEAFormatOptionType option);
    int32_t GetColorOption(TEAFormatOptionType option);
    int32_t GetIntegerOption(TEAFormatOptionType option);
    Currency GetCurrencyOption(TEAFormatOptionType option);
    TGliederungsNumFormat GetNumFormatOption(TEAFormatOptionType option);
    TEAFormatierungAnzeigeArt GetAnzeigeArtOption(TEAFormatOptionType option);
    TEAFormatierungAusrichtung GetAusrichtungOption(TEAFormatOptionType option);
    // Name, size and style of the current place; a property that already matches stays.
    void WriteToFont(QFont& fnt);

    // Print-cell sets only (EAssertionFailed otherwise): an option appended to level 0, set to
    // its default, to left or right alignment, or to the given value.
    void OverlayWithDefault(TEAFormatOptionType option);
    void OverlayWithAusrichtung(bool links);
    void OverlayWithBoolean(TEAFormatOptionType option, bool value);

    QString MyInfoText() override;

private:
    TEAFormatOptionBase* druckOverlay(TEAFormatOptionType option);
    std::unique_ptr<TEAFormatierungEx> fDruckEx;
};
