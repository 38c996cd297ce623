/*
 * Gives the evaluation format options their text forms, defaults and overlay rules, and answers
 * which option holds at a given place. Registration hands the registry one factory for each option
 * kind. A lookup goes from a typed getter through GetFormatByOption, which passes the Curr fields
 * to the base class's GetEffFormat, and the getter then casts the option to the value base it
 * expects. The Curr fields are shared state, so they have to describe the wanted place before a
 * getter is called. Print-cell sets can also append options of their own, and each such step
 * clears the cache so that later lookups see them.
 */
#include "app/evaluation/EAFormatMgr.h"

#include "base/values/SysFormat.h"

#include <QtGui/QFont>

#include <cmath>

namespace {

// Amounts in option texts use the program's decimal separator.
bool betragLesen(const QString& text, Currency& out)
{
    QString s = text.trimmed();
    // The parser gets a point as separator, so with a decimal comma "1,5" is passed on as "1.5".
    // Other separators are left as they are.
    s.replace(FormatSettings().DecimalSeparator, QLatin1Char('.'));
    return Currency::TryFromString(s, out);
}

// The position of a non-empty code in its table; the default for an empty or unknown one.
template <size_t N>
int codeLesen(const std::array<QString, N>& codes, const QString& text, int vorgabe)
{
    // The search starts at 1, so position 0 is never a match and comes back only if it is passed
    // as the default. Callers cast the result to an enum, so the table order has to follow the
    // enum values.
    for (size_t i = 1; i < N; ++i)
        if (!text.isEmpty() && text == codes[i])
            return int(i);
    return vorgabe;
}

// Checked cast for the typed getters. A null option fails the dynamic_cast too, so a lookup
// without a result raises the same EConvertError as an option of the wrong value base.
template <class T>
T* als(TEAFormatOptionBase* o)
{
    auto* t = dynamic_cast<T*>(o);
    if (!t)
        throw EConvertError(QStringLiteral("Ungültige Typumwandlung"));
    return t;
}

// The kind given here has to be the one the class T passes to its base, since formatOptionType()
// answers from the class and not from the registry key.
template <class T>
void registriere(TEAFormatOptionType typ)
{
    glbEAFormatBaseMgr().registerEAFormatOptionClass(typ, [](TEAFormatOptionList* p) { return std::make_unique<T>(p); });
}

} // namespace

// Applies the other option by the overlay rule of its kind, which is not always a plain copy: a
// relative 2 on a value of 10 gives 12. The kind check here is what the unchecked static_casts in
// the OverlayWith methods rely on.
void TEAFormatOptionFibuBase::CopyWertFrom(const TEAFormatOptionBase& other)
{
    const auto* o = dynamic_cast<const TEAFormatOptionFibuBase*>(&other);
    if (!o || o->formatOptionType() != formatOptionType())
        throw EConvertError(QStringLiteral("Ungültige Typumwandlung"));
    OverlayWith(*o);
}

// ------------------------------------------------------------------ amounts and whole numbers

QString TEAFormatOptionCurrencyBase::WertAsString() const
{
    // The tilde marks a relative amount and is read back by SetWertAsString. At most two decimals
    // are written and trailing zeros are dropped, so a relative 1.50 becomes "~1,5" where the
    // separator is a comma.
    return (IstRelativ ? QStringLiteral("~") : QString()) + FormatCurr(QStringLiteral("0.##"), Wert);
}

// The sign is taken from the text before the amount is parsed, so it survives an unreadable
// amount. "~abc" becomes a relative zero, which changes nothing in an overlay, while "abc" becomes
// an absolute zero, which replaces the value with 0.
void TEAFormatOptionCurrencyBase::SetWertAsString(const QString& text)
{
    IstRelativ = text.startsWith(QLatin1Char('~'));
    Wert = Currency();
    // Zero is set again on failure, so the result does not depend on what the parser left in Wert.
    if (!betragLesen(IstRelativ ? text.mid(1) : text, Wert))
        Wert = Currency();
}

void TEAFormatOptionCurrencyBase::InitToDefault()
{
    Wert = DefaultValue();
    IstRelativ = false;
}

// Only the amount changes; the IstRelativ flag of this option stays as it was. On a Wert of 10,
// "~2" gives 12 and "8" gives 8.
void TEAFormatOptionCurrencyBase::OverlayWith(const TEAFormatOptionFibuBase& other)
{
    const auto& o = static_cast<const TEAFormatOptionCurrencyBase&>(other);
    Wert = o.IstRelativ ? Wert + o.Wert : o.Wert;
}

// FromRaw takes the amount in units of 1/Scale, so 10 * Scale is the amount 10 and the line widths
// are 5100/Scale. Kinds not named here start at zero.
Currency TEAFormatOptionCurrencyBase::DefaultValue() const
{
    switch (formatOptionType()) {
    case eaftFont_Size:
        return Currency::FromRaw(10 * Currency::Scale);
    case eaftNummerierung_Anzahl:
        return Currency::FromRaw(Currency::Scale);
    case eaftLineTop_Width:
    case eaftLineBottom_Width:
    case eaftLineLeft_Width:
    case eaftLineRight_Width:
        return Currency::FromRaw(5100);
    default:
        return Currency();
    }
}

// Accepts whole numbers only; a text with decimals such as "2,5" fails to parse and gives 0. The
// trim comes after the tilde is cut off, so "~ 3" is a relative 3.
void TEAFormatOptionIntegerBase::SetWertAsString(const QString& text)
{
    IstRelativ = text.startsWith(QLatin1Char('~'));
    int32_t n = 0;
    if (!TryStrToInt((IstRelativ ? text.mid(1) : text).trimmed(), n))
        n = 0;
    // Widened to 64 bits before the multiplication, so that a large number does not overflow in 32
    // bits.
    Wert = Currency::FromRaw(int64_t(n) * Currency::Scale);
}

int32_t TEAFormatOptionIntegerBase::WertInt() const
{
    // Halves are rounded away from zero: 2.5 gives 3 and -2.5 gives -3.
    return int32_t(std::llround(Wert.ToDouble()));
}

QString TEAFormatOptionEinruecken::WertAsString() const
{
    return (Absolut ? QStringLiteral("A") : QString()) + TEAFormatOptionCurrencyBase::WertAsString();
}

// The "A" has to come before the tilde, as WertAsString writes it. "A~5" is absolute with a
// relative amount of 5; in "~A5" the A is not recognised, and the amount falls back to 0.
void TEAFormatOptionEinruecken::SetWertAsString(const QString& text)
{
    Absolut = text.startsWith(QLatin1Char('A'));
    TEAFormatOptionCurrencyBase::SetWertAsString(Absolut ? text.mid(1) : text);
}

void TEAFormatOptionEinruecken::InitToDefault()
{
    TEAFormatOptionCurrencyBase::InitToDefault();
    Absolut = false;
}

// The flag comes from the other option even when its amount is only added: a Wert of 5 overlaid
// with "A~2" becomes 7 with Absolut set.
void TEAFormatOptionEinruecken::OverlayWith(const TEAFormatOptionFibuBase& other)
{
    TEAFormatOptionCurrencyBase::OverlayWith(other);
    Absolut = static_cast<const TEAFormatOptionEinruecken&>(other).Absolut;
}

// ------------------------------------------------------------------ the other value bases

void TEAFormatOptionBooleanBase::SetWertAsString(const QString& text)
{
    // An empty text means the default of the kind, not false. Any other text than an exact "J" is
    // false, a lower-case "j" included.
    Wert = text.isEmpty() ? DefaultValue() : text == QLatin1String("J");
}

void TEAFormatOptionBooleanBase::OverlayWith(const TEAFormatOptionFibuBase& other)
{
    Wert = static_cast<const TEAFormatOptionBooleanBase&>(other).Wert;
}

// These kinds are on unless a text says otherwise, since both InitToDefault and an empty text end
// here.
bool TEAFormatOptionBooleanBase::DefaultValue() const
{
    const TEAFormatOptionType t = formatOptionType();
    return t == eaftMitUeberschrift || t == eaftMitSummentext || t == eaftKeineDoppelBetraege;
}

void TEAFormatOptionStringBase::OverlayWith(const TEAFormatOptionFibuBase& other)
{
    Wert = static_cast<const TEAFormatOptionStringBase&>(other).Wert;
}

// Reached through InitToDefault only. SetWertAsString keeps an empty text as empty and does not
// put the default in its place, unlike the boolean and colour kinds.
QString TEAFormatOptionStringBase::GetDefaultValue() const
{
    switch (formatOptionType()) {
    case eaftFont_Name:
        return QStringLiteral("Times New Roman");
    case eaftNummerierung_Delimiter:
        return QStringLiteral(".");
    case eaftZahlenformat:
        return QStringLiteral("#,##0.00");
    default:
        return {};
    }
}

void TEAFormatOptionColorBase::SetWertAsString(const QString& text)
{
    int32_t n = 0;
    // Colour numbers are signed decimals in text form: the window text colour 0xFF000008 is
    // written as -16777208. An empty or unreadable text gives the default colour of the kind.
    Wert = TryStrToInt(text.trimmed(), n) ? n : DefaultColor();
}

void TEAFormatOptionColorBase::OverlayWith(const TEAFormatOptionFibuBase& other)
{
    Wert = static_cast<const TEAFormatOptionColorBase&>(other).Wert;
}

int32_t TEAFormatOptionColorBase::DefaultColor() const
{
    switch (formatOptionType()) {
    case eaftFont_Color:
        return EAFormatFarbeFensterText;
    case eaftBackground_Color:
        return EAFormatFarbeFenster;
    default:
        return 0;
    }
}

void TEAFormatOptionNumFormatBase::SetWertAsString(const QString& text)
{
    int32_t n = 0;
    // The range is checked before the cast, so no number outside gfNumerisch to gfKeine gets into
    // the enum.
    Wert = TryStrToInt(text.trimmed(), n) && n >= gfNumerisch && n <= gfKeine ? TGliederungsNumFormat(n) : gfNumerisch;
}

void TEAFormatOptionNumFormatBase::OverlayWith(const TEAFormatOptionFibuBase& other)
{
    Wert = static_cast<const TEAFormatOptionNumFormatBase&>(other).Wert;
}

QString TEAFormatOptionAnzeigeArtBase::WertAsString() const
{
    // The value is the index into the code table, just as codeLesen returns the index as the
    // value; enum and table have to be changed together.
    return EAFormatierungAnzeigeArtAsText[Wert];
}

void TEAFormatOptionAnzeigeArtBase::SetWertAsString(const QString& text)
{
    Wert = TEAFormatierungAnzeigeArt(codeLesen(EAFormatierungAnzeigeArtAsText, text, faaTextBetragOderProzent));
}

void TEAFormatOptionAnzeigeArtBase::OverlayWith(const TEAFormatOptionFibuBase& other)
{
    // Only these two values give way. In a chain of overlays the first other display kind
    // therefore wins and later ones have no effect, so the order of the overlays matters.
    if (Wert == faaUndefiniert || Wert == faaTextBetragOderProzent)
        Wert = static_cast<const TEAFormatOptionAnzeigeArtBase&>(other).Wert;
}

QString TEAFormatOptionAusrichtungBase::WertAsString() const
{
    return EAFormatierungAusrichtungAsText[Wert];
}

void TEAFormatOptionAusrichtungBase::SetWertAsString(const QString& text)
{
    // An empty or unknown code is read as left alignment, the same value InitToDefault sets.
    Wert = TEAFormatierungAusrichtung(codeLesen(EAFormatierungAusrichtungAsText, text, fauLinks));
}

void TEAFormatOptionAusrichtungBase::OverlayWith(const TEAFormatOptionFibuBase& other)
{
    Wert = static_cast<const TEAFormatOptionAusrichtungBase&>(other).Wert;
}

// ------------------------------------------------------------------ registration

void EAFormatOptionenRegistrieren()
{
    // The font name stands for the whole list: once it is registered, further calls return at
    // once. It therefore has to stay in the list below.
    if (glbEAFormatBaseMgr().EAFormatOptionClassByType(eaftFont_Name))
        return;
    registriere<TEAFormatOptionFont_Name>(eaftFont_Name);
    registriere<TEAFormatOptionFont_Color>(eaftFont_Color);
    registriere<TEAFormatOptionFont_Size>(eaftFont_Size);
    registriere<TEAFormatOptionFont_Bold>(eaftFont_Bold);
    registriere<TEAFormatOptionFont_Italic>(eaftFont_Italic);
    registriere<TEAFormatOptionFont_Underline>(eaftFont_Underline);
    registriere<TEAFormatOptionFont_StrikeOut>(eaftFont_StrikeOut);
    registriere<TEAFormatOptionBackground_Color>(eaftBackground_Color);
    registriere<TEAFormatOptionBackground_Style>(eaftBackground_Style);
    registriere<TEAFormatOptionLineTop_Cnt>(eaftLineTop_Cnt);
    registriere<TEAFormatOptionLineTop_Color>(eaftLineTop_Color);
    registriere<TEAFormatOptionLineTop_Width>(eaftLineTop_Width);
    registriere<TEAFormatOptionLineTop_Style>(eaftLineTop_Style);
    registriere<TEAFormatOptionLineBottom_Cnt>(eaftLineBottom_Cnt);
    registriere<TEAFormatOptionLineBottom_Color>(eaftLineBottom_Color);
    registriere<TEAFormatOptionLineBottom_Width>(eaftLineBottom_Width);
    registriere<TEAFormatOptionLineBottom_Style>(eaftLineBottom_Style);
    registriere<TEAFormatOptionLineLeft_Cnt>(eaftLineLeft_Cnt);
    registriere<TEAFormatOptionLineLeft_Color>(eaftLineLeft_Color);
    registriere<TEAFormatOptionLineLeft_Width>(eaftLineLeft_Width);
    registriere<TEAFormatOptionLineLeft_Style>(eaftLineLeft_Style);
    registriere<TEAFormatOptionLineRight_Cnt>(eaftLineRight_Cnt);
    registriere<TEAFormatOptionLineRight_Color>(eaftLineRight_Color);
    registriere<TEAFormatOptionLineRight_Width>(eaftLineRight_Width);
    registriere<TEAFormatOptionLineRight_Style>(eaftLineRight_Style);
    registriere<TEAFormatOptionMitUeberschrift>(eaftMitUeberschrift);
    registriere<TEAFormatOptionMitSummentext>(eaftMitSummentext);
    registriere<TEAFormatOptionNummerierung_Format>(eaftNummerierung_Format);
    registriere<TEAFormatOptionNummerierung_Anzahl>(eaftNummerierung_Anzahl);
    registriere<TEAFormatOptionNummerierung_Delimiter>(eaftNummerierung_Delimiter);
    // This kind has a class of its own because it carries the Absolut flag; its constructor fixes
    // the kind itself.
    registriere<TEAFormatOptionEinruecken>(eaftEinruecken);
    registriere<TEAFormatOptionZahlenformat>(eaftZahlenformat);
    registriere<TEAFormatOptionAnzeigeart>(eaftAnzeigeart);
    registriere<TEAFormatOptionAusrichtung>(eaftAusrichtung);
    registriere<TEAFormatOptionAbstandRechts>(eaftAbstandRechts);
    registriere<TEAFormatOptionAbstandUnten>(eaftAbstandUnten);
    registriere<TEAFormatOptionSeitenumbruch>(eaftSeitenumbruch);
    registriere<TEAFormatOptionKeineNullwerte>(eaftKeineNullwerte);
    registriere<TEAFormatOptionKeineDoppelBetraege>(eaftKeineDoppelBetraege);
    registriere<TEAFormatOptionZusatztext>(eaftZusatztext);
}

// ------------------------------------------------------------------ the format set

std::unique_ptr<TEAFormatMgr> TEAFormatMgr::CreateCopy()
{
    // No options are duplicated. The copy takes over the current place and gets a pointer to this
    // set as its predecessor, without owning it. CacheInfo is not carried over.
    auto c = std::make_unique<TEAFormatMgr>(FormatGruppe(), QStringLiteral("Copy from ") + InternalName());
    c->CurrLevel = CurrLevel;
    c->CurrColLevel = CurrColLevel;
    c->CurrFuer = CurrFuer;
    c->CurrFuer2 = CurrFuer2;
    c->CurrResultGUID = CurrResultGUID;
    c->SetVorgaenger(this);
    return c;
}

std::unique_ptr<TEAFormatMgr> TEAFormatMgr::CreateEADefaultFormat()
{
    constexpr int32_t kBasisCode = 99999;
    auto m = std::make_unique<TEAFormatMgr>(efgiBasis, QStringLiteral("Basisformat"));
    TEAFormatierung f;
    // Filter and key have to be set before Curr(), which carries out the lookup that status()
    // reports on.
    f.GetPB()->SetStatusFilter({4, 9});
    f.SetKeyArt(eafKeine, kBasisCode);
    f.GetPB()->Curr();
    if (f.GetPB()->status() == 0) {
        m->LoadFromDB(f.fID);
        return m;
    }
    // The lookup found nothing, so a new set is built in memory. Its code and group repeat the
    // lookup key used above, and nothing here stores it.
    m->New();
    TEAFormatierung* rec = m->EAFormatierungEx()->Rec();
    rec->fCode = kBasisCode;
    rec->SBezeichnung(QString());
    rec->SMatchcode(QStringLiteral("BASISFORMATIERUNG"));
    rec->SFormatGruppe_Nr(eafKeine);
    return m;
}

// Answers for whatever place the Curr fields hold at the moment; a field left over from an earlier
// lookup changes the result without an error.
TEAFormatOptionBase* TEAFormatMgr::GetFormatByOption(TEAFormatOptionType option)
{
    return GetEffFormat(CurrLevel, CurrColLevel, option, CurrFuer, CurrFuer2, CurrResultGUID);
}

QString TEAFormatMgr::GetStringOption(TEAFormatOptionType option)
{
    return als<TEAFormatOptionStringBase>(GetFormatByOption(option))->Wert;
}

bool TEAFormatMgr::GetBooleanOption(TEAFormatOptionType option)
{
    return als<TEAFormatOptionBooleanBase>(GetFormatByOption(option))->Wert;
}

int32_t TEAFormatMgr::GetColorOption(TEAFormatOptionType option)
{
    return als<TEAFormatOptionColorBase>(GetFormatByOption(option))->Wert;
}

int32_t TEAFormatMgr::GetIntegerOption(TEAFormatOptionType option)
{
    // The plain dynamic_cast does not raise, so a missing option also reads as 0 and cannot be
    // told from a stored zero.
    auto* c = dynamic_cast<TEAFormatOptionCurrencyBase*>(GetFormatByOption(option));
    return c ? int32_t(std::llround(c->Wert.ToDouble())) : 0;
}

Currency TEAFormatMgr::GetCurrencyOption(TEAFormatOptionType option)
{
    return als<TEAFormatOptionCurrencyBase>(GetFormatByOption(option))->Wert;
}

TGliederungsNumFormat TEAFormatMgr::GetNumFormatOption(TEAFormatOptionType option)
{
    return als<TEAFormatOptionNumFormatBase>(GetFormatByOption(option))->Wert;
}

TEAFormatierungAnzeigeArt TEAFormatMgr::GetAnzeigeArtOption(TEAFormatOptionType option)
{
    return als<TEAFormatOptionAnzeigeArtBase>(GetFormatByOption(option))->Wert;
}

TEAFormatierungAusrichtung TEAFormatMgr::GetAusrichtungOption(TEAFormatOptionType option)
{
    return als<TEAFormatOptionAusrichtungBase>(GetFormatByOption(option))->Wert;
}

// Each property is compared first because Qt marks a property as explicitly set once its setter is
// called. One that already matches keeps its state and can still be inherited.
void TEAFormatMgr::WriteToFont(QFont& fnt)
{
    const QString name = GetStringOption(eaftFont_Name);
    if (fnt.family() != name)
        fnt.setFamily(name);
    const int groesse = GetIntegerOption(eaftFont_Size);
    // Relative overlays can bring the size down to zero or below, and Qt takes only positive point
    // sizes; the font then keeps its size. A font sized in pixels reports -1 and so gets any
    // positive size.
    if (fnt.pointSize() != groesse && groesse > 0)
        fnt.setPointSize(groesse);
    const bool fett = GetBooleanOption(eaftFont_Bold), kursiv = GetBooleanOption(eaftFont_Italic);
    const bool unter = GetBooleanOption(eaftFont_Underline), durch = GetBooleanOption(eaftFont_StrikeOut);
    if (fnt.bold() != fett)
        fnt.setBold(fett);
    if (fnt.italic() != kursiv)
        fnt.setItalic(kursiv);
    if (fnt.underline() != unter)
        fnt.setUnderline(unter);
    if (fnt.strikeOut() != durch)
        fnt.setStrikeOut(durch);
}

TEAFormatOptionBase* TEAFormatMgr::druckOverlay(TEAFormatOptionType option)
{
    Assert(FormatGruppe() == efgiZelleDruck, QStringLiteral("FormatOverlay nicht möglich!"));
    // The option needs a record for its line kinds; a print copy is never saved.
    if (!EAFormatierungEx()) {
        // This set owns the record through fDruckEx and hands the base only a plain pointer, so
        // the member has to live as long as the base uses it. Later overlays find the record and
        // reuse it.
        fDruckEx = std::make_unique<TEAFormatierungEx>();
        fDruckEx->New(eafKeine);
        SetEAFormatierungEx(fDruckEx.get());
    }
    TEAFormatOptionBase* o = Level().GetItemsByLevel(0)->New(option, {effUeberschrift, effSumme, effDaten}, {ef2Bezeichnung, ef2Werte});
    o->InitToDefault();
    // Lookups answered before this point may be cached without the new option. Callers write their
    // value only after this returns, with no lookup in between.
    ClearCache();
    return o;
}

void TEAFormatMgr::OverlayWithDefault(TEAFormatOptionType option)
{
    druckOverlay(option);
}

void TEAFormatMgr::OverlayWithAusrichtung(bool links)
{
    // The unchecked cast fits because eaftAusrichtung is registered with a class on this value
    // base.
    static_cast<TEAFormatOptionAusrichtungBase*>(druckOverlay(eaftAusrichtung))->Wert = links ? fauLinks : fauRechts;
}

void TEAFormatMgr::OverlayWithBoolean(TEAFormatOptionType option, bool value)
{
    als<TEAFormatOptionBooleanBase>(druckOverlay(option))->Wert = value;
}

QString TEAFormatMgr::MyInfoText()
{
    static const QString gruppen[] = {QStringLiteral("Basis"),        QStringLiteral("Reihe"), QStringLiteral("Spalte"),
                                      QStringLiteral("CustomReihe"),  QStringLiteral("CustomSpalte"),
                                      QStringLiteral("Zelle"),        QStringLiteral("ZelleDruck")};
    const int g = int(FormatGruppe());
    // The names are indexed by the group number, so their order has to follow the enum; a number
    // outside the table gives the error text.
    QString s = g >= 0 && g <= int(efgiZelleDruck) ? gruppen[g] : QStringLiteral("FormatGruppe Falsch!");
    // -9999 is the initial level and means that no place has been set, so level, line kind and
    // cell part are left out.
    if (CurrLevel != -9999) {
        if (FormatGruppe() == efgiReihe || FormatGruppe() == efgiCustomReihe)
            s += QString::number(CurrLevel);
        else if (FormatGruppe() == efgiSpalte || FormatGruppe() == efgiCustomSpalte)
            s += QString::number(CurrColLevel);
        static const QString fuer[] = {QStringLiteral("Überschr./Summe/Daten"), QStringLiteral("Überschrift"),
                                       QStringLiteral("Summe"), QStringLiteral("Daten")};
        static const QString fuer2[] = {QStringLiteral("Bezeichnung/Werte"), QStringLiteral("Bezeichnung"),
                                        QStringLiteral("Werte")};
        s += QStringLiteral("\r\n") + fuer[CurrFuer] + QStringLiteral("\r\n") + fuer2[CurrFuer2];
    }
    return s + QStringLiteral("\r\n") + TEAFormatMgrBase::MyInfoText();
}
