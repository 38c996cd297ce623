/*
 * Translates between the stored fields of format sets and their options and the forms the program
 * works with: texts, enumeration rows, related records and small sets. The text tables are indexed
 * by enumeration ordinal, so they and the enumerations in the header must change together. A
 * format set reaches its options through its id, in one of two key orders, and an option leads
 * back through the same id. The parts an option applies to are stored as single flags and
 * converted to a set on reading and back on writing.
 */
#include "datamodel/records/DMandantKlEAFormat.h"

#include "datamodel/records/DMandantKlRel.h"

#include <utility>

// The position is the ordinal of TEAFormatOptionType: eaftFont_Size is 3 and finds "Font_Size",
// eaftZusatztext is 40 and finds the last entry. One text too many does not compile, but a missing
// one goes unnoticed: the later texts move up and the last entry stays empty.
const std::array<QString, EAFormatOptionTypeCount> EAFormatOptionTypeAsText = {
    QStringLiteral("Undefined"), QStringLiteral("Font_Name"), QStringLiteral("Font_Color"),
    QStringLiteral("Font_Size"), QStringLiteral("Font_Bold"), QStringLiteral("Font_Italic"),
    QStringLiteral("Font_Underline"), QStringLiteral("Font_StrikeOut"), QStringLiteral("Background_Color"),
    QStringLiteral("Background_Style"), QStringLiteral("LineTop_Cnt"), QStringLiteral("LineTop_Color"),
    QStringLiteral("LineTop_Width"), QStringLiteral("LineTop_Style"), QStringLiteral("LineBottom_Cnt"),
    QStringLiteral("LineBottom_Color"), QStringLiteral("LineBottom_Width"), QStringLiteral("LineBottom_Style"),
    QStringLiteral("LineLeft_Cnt"), QStringLiteral("LineLeft_Color"), QStringLiteral("LineLeft_Width"),
    QStringLiteral("LineLeft_Style"), QStringLiteral("LineRight_Cnt"), QStringLiteral("LineRight_Color"),
    QStringLiteral("LineRight_Width"), QStringLiteral("LineRight_Style"), QStringLiteral("MitUeberschrift"),
    QStringLiteral("MitSummentext"), QStringLiteral("Nummerierung_Format"), QStringLiteral("Nummerierung_Anzahl"),
    QStringLiteral("Nummerierung_Delimiter"), QStringLiteral("Einruecken"), QStringLiteral("Zahlenformat"),
    QStringLiteral("Anzeigeart"), QStringLiteral("Ausrichtung"), QStringLiteral("AbstandRechts"),
    QStringLiteral("AbstandUnten"), QStringLiteral("Seitenumbruch"), QStringLiteral("KeineNullwerte"),
    QStringLiteral("KeineDoppelBetraege"), QStringLiteral("Zusatztext"),
};

// Indexed by TEAFormatFuer and TEAFormatFuer2. Both tables also name the general member at 0,
// although no flag is stored for it.
const std::array<QString, 4> EAFormatFuerAsText = {QStringLiteral("Allgemein"), QStringLiteral("Ueberschrift"),
                                                   QStringLiteral("Summe"), QStringLiteral("Daten")};
const std::array<QString, 3> EAFormatFuer2AsText = {QStringLiteral("Allgemein"), QStringLiteral("Bezeichnung"),
                                                    QStringLiteral("Werte")};

// Indexed by TEAFormatierungAusrichtung; fauZentriert is 2 and gives "Z". The undefined value has
// an empty text.
const std::array<QString, 5> EAFormatierungAusrichtungAsText = {QString(), QStringLiteral("L"), QStringLiteral("Z"),
                                                                QStringLiteral("R"), QStringLiteral("B")};

// Indexed by TEAFormatierungAnzeigeArt, again with an empty text for undefined; faaGrafikMinMax is
// 7 and gives "GM".
const std::array<QString, 9> EAFormatierungAnzeigeArtAsText = {
    QString(),           QStringLiteral("BD"), QStringLiteral("BA"), QStringLiteral("BP"), QStringLiteral("BR"),
    QStringLiteral("GP"), QStringLiteral("G0"), QStringLiteral("GM"), QStringLiteral("GA"),
};

// ================================================================ format set

QString TEAFormatierung::IdText()
{
    // The group may be missing; its text is then left out and the code alone identifies the set.
    TDDEnum* gruppe = LFormatGruppe();
    return QStringLiteral("Formatierung für ") + (gruppe ? gruppe->GetText() : QString()) + QStringLiteral(" Code: ")
        + QString::number(fCode);
}

TDDEnum* TEAFormatierung::LFormatGruppe() { return RecEnumRel(this, rEAFormatierungFormatGruppe, fFormatGruppe_ID); }

// None is stored as -1, the null value of an enumeration id, since 0 is not used for it.
void TEAFormatierung::SFormatGruppe(TDDEnum* value) { fFormatGruppe_ID = value ? value->d.Id : -1; }

TEAFormatOption* TEAFormatierung::LEAFormatOptionen()
{
    // The key is built only to learn the number of the matching index, which comes back in keyNo.
    // The buffer itself is not used further; the relation selects by fID.
    int8_t keyNo = 0;
    TKeyBuffer key;
    TBaseEAFormatOption::MakeKeyREAFormatierung(keyNo, key, fID);
    return qklayout::RelToMany<TEAFormatOption>(this, rEAFormatierungEAFormatOptionen, fID, keyNo);
}

TEAFormatOption* TEAFormatierung::LEAFormatOptionen_FuerLevel_Sortierung_ID()
{
    int8_t keyNo = 0;
    TKeyBuffer key;
    // The zeros merely fill the remaining key parts and do not restrict the list, because only the
    // key number is passed on. The relation is the same as in LEAFormatOptionen; just the order of
    // the options differs.
    TBaseEAFormatOption::MakeKeyEAFormatierungIDFuerLevelSortierungID(keyNo, key, fID, 0, 0, 0);
    return qklayout::RelToMany<TEAFormatOption>(this, rEAFormatierungEAFormatOptionen, fID, keyNo);
}

// Formulas, filters and print lists reach the relations by these names, in this order.
QK_DEFINE_CLASS_EX(TEAFormatierung, "DMandantKl", [](auto& m) {
    // The last five lists name the base class because their getters come from the layout and are
    // not redeclared here.
    RecSetPseudoProps(m, {
        QK_PP_ENUM(TEAFormatierung, EAFormatierung, FormatGruppe),
        QK_PP_LIST(TEAFormatierung, EAFormatOptionen, TEAFormatOption),
        QK_PP_LIST(TEAFormatierung, EAFormatOptionen_FuerLevel_Sortierung_ID, TEAFormatOption),
        QK_PP_LIST(TBaseEAFormatierung, EAGliederung_EAFormatierung, TBaseEAGliederung),
        QK_PP_LIST(TBaseEAFormatierung, EAGliederung_EACustomFormatierung, TBaseEAGliederung),
        QK_PP_LIST(TBaseEAFormatierung, EAGldAuswZeile_EACustomAuswFormatierung, TBaseEAGldAuswZeile),
        QK_PP_LIST(TBaseEAFormatierung, EAGldAuswSpalte_EAFormatierung, TBaseEAGldAuswSpalte),
        QK_PP_LIST(TBaseEAFormatierung, EAGldAuswSpalte_EACustomFormatierung, TBaseEAGldAuswSpalte),
    });
})

// ================================================================ one option

TEAFormatierung* TEAFormatOption::LEAFormatierung()
{
    return qklayout::RelToOne<TEAFormatierung>(this, rEAFormatOptionEAFormatierung, fEAFormatierung_ID, 0);
}

void TEAFormatOption::SEAFormatierung(TBaseEAFormatierung* value)
{
    // Without a set the reference is 0, unlike the enumeration fields with their -1.
    fEAFormatierung_ID = value ? int32_t(value->fID) : 0;
}

namespace {

// The stored flags of a set: one logical field per member, the general member never stored.
template <class E, size_t N>
TEAFormatSet<E> EAFormatSetLesen(const std::array<std::pair<const TLogical*, E>, N>& flags)
{
    // Starts empty and adds a member for each flag that is set: flags for total and data give
    // {effSumme, effDaten}. With no flag set the result is the empty set, not the general member.
    TEAFormatSet<E> s;
    for (const auto& [flag, member] : flags)
        if (*flag)
            s.include(member);
    return s;
}

template <class E, size_t N>
void EAFormatSetSchreiben(const std::array<std::pair<TLogical*, E>, N>& flags, TEAFormatSet<E> value)
{
    // Writes every listed flag, so a member absent from the value clears its flag and nothing
    // remains of the earlier set. A general member in the value has no flag and is lost:
    // {effAllgemein} is read back as empty.
    for (const auto& [flag, member] : flags)
        *flag = value.contains(member);
}

} // namespace

TEAFormatFuerSet TEAFormatOption::LFormatFuer() const
{
    // The pairs of field and member must be the same here and in SFormatFuer, or a set would come
    // back changed after saving. Type and count are given explicitly because they cannot be
    // deduced from the nested braces.
    return EAFormatSetLesen<TEAFormatFuer, 3>(
        {{{&fFormatFuer_Ueberschr, effUeberschrift}, {&fFormatFuer_Summe, effSumme}, {&fFormatFuer_Daten, effDaten}}});
}

void TEAFormatOption::SFormatFuer(TEAFormatFuerSet value)
{
    EAFormatSetSchreiben<TEAFormatFuer, 3>(
        {{{&fFormatFuer_Ueberschr, effUeberschrift}, {&fFormatFuer_Summe, effSumme}, {&fFormatFuer_Daten, effDaten}}},
        value);
}

TEAFormatFuer2Set TEAFormatOption::LFormatFuer2() const
{
    // Same scheme with two flags; a new part needs its pair both here and in SFormatFuer2.
    return EAFormatSetLesen<TEAFormatFuer2, 2>({{{&fFormatFuer2_Bezeichn, ef2Bezeichnung}, {&fFormatFuer2_Werte, ef2Werte}}});
}

void TEAFormatOption::SFormatFuer2(TEAFormatFuer2Set value)
{
    EAFormatSetSchreiben<TEAFormatFuer2, 2>({{{&fFormatFuer2_Bezeichn, ef2Bezeichnung}, {&fFormatFuer2_Werte, ef2Werte}}},
                                            value);
}

QK_DEFINE_CLASS_EX(TEAFormatOption, "DMandantKl", [](auto& m) {
    // Only the reference to the format set is published here; the two part sets have no entry and
    // are reached through their methods.
    RecSetPseudoProps(m, {
        QK_PP_REF(TEAFormatOption, EAFormatierung, TEAFormatierung, fEAFormatierung_ID),
    });
})
