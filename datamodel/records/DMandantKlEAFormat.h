#pragma once
// Format sets of the cash-basis structures and evaluations and their options, with the
// vocabulary the format option model shares with them: option types, line kinds and parts, and
// the text codes of alignment and display kind.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

#include <array>
#include <cstdint>
#include <initializer_list>

class TDDEnum;

// The option types; the stored value is the ordinal itself, not an enumeration id.
enum TEAFormatOptionType : int32_t {
    eaftUndefined, eaftFont_Name, eaftFont_Color, eaftFont_Size, eaftFont_Bold, eaftFont_Italic,
    eaftFont_Underline, eaftFont_StrikeOut, eaftBackground_Color, eaftBackground_Style,
    eaftLineTop_Cnt, eaftLineTop_Color, eaftLineTop_Width, eaftLineTop_Style,
    eaftLineBottom_Cnt, eaftLineBottom_Color, eaftLineBottom_Width, eaftLineBottom_Style,
    eaftLineLeft_Cnt, eaftLineLeft_Color, eaftLineLeft_Width, eaftLineLeft_Style,
    eaftLineRight_Cnt, eaftLineRight_Color, eaftLineRight_Width, eaftLineRight_Style,
    eaftMitUeberschrift, eaftMitSummentext, eaftNummerierung_Format, eaftNummerierung_Anzahl,
    eaftNummerierung_Delimiter, eaftEinruecken, eaftZahlenformat, eaftAnzeigeart, eaftAusrichtung,
    eaftAbstandRechts, eaftAbstandUnten, eaftSeitenumbruch, eaftKeineNullwerte,
    eaftKeineDoppelBetraege, eaftZusatztext
};
constexpr int EAFormatOptionTypeCount = int(eaftZusatztext) + 1;
extern const std::array<QString, EAFormatOptionTypeCount> EAFormatOptionTypeAsText;

// The line kinds and parts an option applies to; the general members are never stored.
enum TEAFormatFuer : uint8_t { effAllgemein, effUeberschrift, effSumme, effDaten };
enum TEAFormatFuer2 : uint8_t { ef2Allgemein, ef2Bezeichnung, ef2Werte };

// A small set over one of the enumerations above (one bit per ordinal).
template <class E>
class TEAFormatSet {
public:
    constexpr TEAFormatSet() = default;
    constexpr TEAFormatSet(std::initializer_list<E> members)
    {
        for (E e : members)
            bits |= uint8_t(1u << unsigned(e));
    }
    constexpr bool contains(E e) const { return (bits >> unsigned(e)) & 1u; }
    constexpr void include(E e) { bits |= uint8_t(1u << unsigned(e)); }
    constexpr bool empty() const { return bits == 0; }
    constexpr bool operator==(const TEAFormatSet&) const = default;

private:
    uint8_t bits = 0;
};
using TEAFormatFuerSet = TEAFormatSet<TEAFormatFuer>;
using TEAFormatFuer2Set = TEAFormatSet<TEAFormatFuer2>;
extern const std::array<QString, 4> EAFormatFuerAsText;
extern const std::array<QString, 3> EAFormatFuer2AsText;

enum TEAFormatierungAusrichtung : uint8_t { fauUndefiniert, fauLinks, fauZentriert, fauRechts, fauBlock };
extern const std::array<QString, 5> EAFormatierungAusrichtungAsText;

enum TEAFormatierungAnzeigeArt : uint8_t {
    faaUndefiniert, faaTextBetragOderProzent, faaTextBetrag, faaTextProzent, faaTextAenderungsprozent,
    faaGrafikProzent, faaGrafikMin0Max, faaGrafikMinMax, faaGrafikAmpel
};
extern const std::array<QString, 9> EAFormatierungAnzeigeArtAsText;

class TEAFormatOption;

class TEAFormatierung : public TBaseEAFormatierung {
    QK_OBJECT(TEAFormatierung, TBaseEAFormatierung, TRecordClassInfo)
public:
    QString IdText() override;

    // The group's enumeration row; none for the null value.
    TDDEnum* LFormatGruppe();
    void SFormatGruppe(TDDEnum* value);
    // The set's options (a cursor owned by the set), by the reference or in level order.
    TEAFormatOption* LEAFormatOptionen();
    TEAFormatOption* LEAFormatOptionen_FuerLevel_Sortierung_ID();
};

class TEAFormatOption : public TBaseEAFormatOption {
    QK_OBJECT(TEAFormatOption, TBaseEAFormatOption, TRecordClassInfo)
public:
    TEAFormatierung* LEAFormatierung();
    void SEAFormatierung(TBaseEAFormatierung* value);

    TEAFormatFuerSet LFormatFuer() const;
    void SFormatFuer(TEAFormatFuerSet value);
    TEAFormatFuer2Set LFormatFuer2() const;
    void SFormatFuer2(TEAFormatFuer2Set value);
};
