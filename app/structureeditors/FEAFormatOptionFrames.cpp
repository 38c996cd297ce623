/*
 * Supplies the concrete option frames and registers one factory per option type. General frames
 * edit an integer, yes/no, colour, text or amount; special ones build on them or offer a list of
 * radio buttons. Each pair of Refresh and Restore runs the inherited step first or wraps it, then
 * moves the value between option and controls if the option has the expected kind.
 * EAFormatOptionFramesRegistrieren must have run before the manager looks for a frame class, since
 * it fills the shared registry. Captions and locks are applied when a frame is built, before its
 * first Refresh.
 */
#include "app/structureeditors/FEAFormatOptionFrames.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "base/values/SysFormat.h"

#include "app/evaluation/EAFormatMgr.h"

#include "base/forms/DynImageStore.h"

#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <climits>

namespace {

// Yields null for a null option as well as for one of another kind. Callers then skip the value,
// leaving the controls or the option as they are.
template <class T>
T* wert(TEAFormatOptionBase* o)
{
    return dynamic_cast<T*>(o);
}

// Radio buttons with the same parent exclude each other by default. Since a frame passes its own
// pnLeft, its buttons form one group apart from those of other frames.
QRadioButton* radio(QWidget* parent, QVBoxLayout* l, const char* name, const QString& text)
{
    auto* r = new QRadioButton(text, parent);
    r->setObjectName(QString::fromLatin1(name));
    l->addWidget(r);
    return r;
}

// " oben", " unten", " links" or " rechts" by the side of a line option.
QString seite(TEAFormatOptionType typ)
{
    // The range tests rely on the enum listing the types of one side together, from _Cnt to
    // _Style. A type outside the first three ranges is taken as right, so call this for line
    // options only.
    if (typ >= eaftLineTop_Cnt && typ <= eaftLineTop_Style)
        return QStringLiteral(" oben");
    if (typ >= eaftLineBottom_Cnt && typ <= eaftLineBottom_Style)
        return QStringLiteral(" unten");
    if (typ >= eaftLineLeft_Cnt && typ <= eaftLineLeft_Style)
        return QStringLiteral(" links");
    return QStringLiteral(" rechts");
}

// The second line is hidden when empty so that it takes no height in the frame.
void texte(TfrmEAFormatOption* f, const QString& info, const QString& info2 = QString())
{
    f->lbInfo->setText(info);
    f->lbInfo2->setText(info2);
    f->lbInfo2->setVisible(!info2.isEmpty());
}

// Locks the label and value boxes, and on request the three row kinds too. Only clicking is
// blocked: Refresh still loads the boxes and Restore still writes them. SetPanelsEnabled(true)
// does not undo the lock, since it enables only the panels.
void sperren(TfrmEAFormatOption* f, bool alleFuenf)
{
    f->cbBezeichnung->setEnabled(false);
    f->cbWerte->setEnabled(false);
    if (alleFuenf)
        for (QCheckBox* c : {f->cbUeberschrift, f->cbDaten, f->cbSumme})
            c->setEnabled(false);
}

// Zero is shown as an empty field rather than as a number.
QString betragText(Currency c) { return c == Currency() ? QString() : SatzText(c, 4); }

Currency betragWert(const QString& text)
{
    // In the program's number format, as betragText shows it.
    Currency c;
    // Text that cannot be read counts as zero, whatever the failed attempt may have left in c.
    return TryBetragToFloat(text, c) ? c : Currency();
}

} // namespace

// ------------------------------------------------------------------------------ value kinds

TfrmEAFormatOptionInteger::TfrmEAFormatOptionInteger(QWidget* parent, TEAFormatOptionType typ) : TfrmEAFormatOption(parent, typ)
{
    auto* z = new QHBoxLayout;
    edInteger = new QSpinBox(pnLeft);
    edInteger->setObjectName(QStringLiteral("edInteger"));
    // A spin box starts with the range 0 to 99 and clamps what it is given. Without the full range
    // a value of 120 would be shown as 99 and written back as 99.
    edInteger->setRange(INT_MIN, INT_MAX);
    z->addWidget(edInteger);
    cbRelativ = new QCheckBox(QStringLiteral("Relativ"), pnLeft);
    cbRelativ->setObjectName(QStringLiteral("cbRelativ"));
    z->addWidget(cbRelativ);
    z->addStretch(1);
    Werte()->addLayout(z);
}

// The base call loads condition and boxes; the value follows only if the option is of the integer
// kind.
void TfrmEAFormatOptionInteger::Refresh()
{
    TfrmEAFormatOption::Refresh();
    if (auto* o = wert<TEAFormatOptionIntegerBase>(EAFormatOption)) {
        edInteger->setValue(o->WertInt());
        cbRelativ->setChecked(o->IstRelativ);
    }
}

void TfrmEAFormatOptionInteger::Restore()
{
    TfrmEAFormatOption::Restore();
    if (auto* o = wert<TEAFormatOptionIntegerBase>(EAFormatOption)) {
        // The option keeps its number as Currency even for whole values, hence the conversion here
        // and WertInt in Refresh.
        o->Wert = Currency(edInteger->value());
        o->IstRelativ = cbRelativ->isChecked();
    }
}

TfrmEAFormatOptionBoolean::TfrmEAFormatOptionBoolean(QWidget* parent, TEAFormatOptionType typ) : TfrmEAFormatOption(parent, typ)
{
    rbYES = radio(pnLeft, Werte(), "rbYES", QStringLiteral("JA"));
    rbNO = radio(pnLeft, Werte(), "rbNO", QStringLiteral("NEIN"));
}

void TfrmEAFormatOptionBoolean::Refresh()
{
    TfrmEAFormatOption::Refresh();
    // Checking one button clears the other, because both share pnLeft as their parent.
    if (auto* o = wert<TEAFormatOptionBooleanBase>(EAFormatOption))
        (o->Wert ? rbYES : rbNO)->setChecked(true);
}

// Only rbYES is asked, so a frame in which neither button is checked stores false.
void TfrmEAFormatOptionBoolean::Restore()
{
    TfrmEAFormatOption::Restore();
    if (auto* o = wert<TEAFormatOptionBooleanBase>(EAFormatOption))
        o->Wert = rbYES->isChecked();
}

TfrmEAFormatOptionColor::TfrmEAFormatOptionColor(QWidget* parent, TEAFormatOptionType typ) : TfrmEAFormatOption(parent, typ)
{
    auto* z = new QHBoxLayout;
    edColor = new QLineEdit(pnLeft);
    edColor->setObjectName(QStringLiteral("edColor"));
    // The field serves as a colour swatch and holds no text; the colour is chosen through the
    // button.
    edColor->setReadOnly(true);
    edColor->setMaximumWidth(120);
    z->addWidget(edColor);
    nbColor = new QToolButton(pnLeft);
    nbColor->setObjectName(QStringLiteral("nbColor"));
    nbColor->setText(QStringLiteral("..."));
    z->addWidget(nbColor);
    z->addStretch(1);
    Werte()->addLayout(z);
    connect(nbColor, &QToolButton::clicked, this, [this] { edColorSelect(); });
}

// Paints the swatch from FMyColor, so call it after each change of that member.
void TfrmEAFormatOptionColor::zeigen()
{
    QPalette p = edColor->palette();
    p.setColor(QPalette::Base, ColorToQColor(FMyColor));
    edColor->setPalette(p);
}

void TfrmEAFormatOptionColor::edColorSelect()
{
    const QColor c = QColorDialog::getColor(ColorToQColor(FMyColor), this, lbInfo->text());
    // Cancelling the dialog returns an invalid colour, and the old one is kept.
    if (!c.isValid())
        return;
    // The choice is held in the frame only; Restore passes it on to the option.
    FMyColor = QColorToColor(c);
    zeigen();
}

void TfrmEAFormatOptionColor::Refresh()
{
    TfrmEAFormatOption::Refresh();
    if (auto* o = wert<TEAFormatOptionColorBase>(EAFormatOption))
        FMyColor = o->Wert;
    // Runs even when the option is not a colour option, so that the swatch agrees with FMyColor in
    // that case too.
    zeigen();
}

void TfrmEAFormatOptionColor::Restore()
{
    TfrmEAFormatOption::Restore();
    if (auto* o = wert<TEAFormatOptionColorBase>(EAFormatOption))
        o->Wert = FMyColor;
}

TfrmEAFormatOptionString::TfrmEAFormatOptionString(QWidget* parent, TEAFormatOptionType typ) : TfrmEAFormatOption(parent, typ)
{
    edString = new QLineEdit(pnLeft);
    edString->setObjectName(QStringLiteral("edString"));
    // The limit also applies to setText. A longer stored text is cut when Refresh loads it, and
    // Restore then writes back the 250 characters that were shown.
    edString->setMaxLength(250);
    Werte()->addWidget(edString);
}

void TfrmEAFormatOptionString::Refresh()
{
    TfrmEAFormatOption::Refresh();
    if (auto* o = wert<TEAFormatOptionStringBase>(EAFormatOption))
        edString->setText(o->Wert);
}

void TfrmEAFormatOptionString::Restore()
{
    TfrmEAFormatOption::Restore();
    if (auto* o = wert<TEAFormatOptionStringBase>(EAFormatOption))
        o->Wert = edString->text();
}

TfrmEAFormatOptionCurrency::TfrmEAFormatOptionCurrency(QWidget* parent, TEAFormatOptionType typ) : TfrmEAFormatOption(parent, typ)
{
    auto* z = new QHBoxLayout;
    // The validator set below restricts typing: "12,5", "12.5" and ",5" pass, while "-1" and
    // "1,23456" do not. Text set by Refresh is not checked against it.
    edCurrency = new QLineEdit(pnLeft);
    edCurrency->setObjectName(QStringLiteral("edCurrency"));
    edCurrency->setAlignment(Qt::AlignRight);
    edCurrency->setMaximumWidth(120);
    // No sign; at most four decimals.
    edCurrency->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}([,.][0-9]{0,4})?")), edCurrency));
    z->addWidget(edCurrency);
    cbRelativ = new QCheckBox(QStringLiteral("Relativ"), pnLeft);
    cbRelativ->setObjectName(QStringLiteral("cbRelativ"));
    z->addWidget(cbRelativ);
    z->addStretch(1);
    Werte()->addLayout(z);
}

// Loads through betragText, so a stored zero appears as an empty field.
void TfrmEAFormatOptionCurrency::Refresh()
{
    TfrmEAFormatOption::Refresh();
    if (auto* o = wert<TEAFormatOptionCurrencyBase>(EAFormatOption)) {
        edCurrency->setText(betragText(o->Wert));
        cbRelativ->setChecked(o->IstRelativ);
    }
}

void TfrmEAFormatOptionCurrency::Restore()
{
    TfrmEAFormatOption::Restore();
    if (auto* o = wert<TEAFormatOptionCurrencyBase>(EAFormatOption)) {
        // An entry that cannot be read as an amount is stored as zero and not rejected.
        o->Wert = betragWert(edCurrency->text());
        o->IstRelativ = cbRelativ->isChecked();
    }
}

TfrmEAFormatOptionLineCnt::TfrmEAFormatOptionLineCnt(QWidget* parent, TEAFormatOptionType typ) : TfrmEAFormatOptionInteger(parent, typ)
{
    // The caption is put together from the type: eaftLineTop_Cnt gives "Anzahl Linien oben". This
    // lets one class serve all four sides.
    texte(this, QStringLiteral("Anzahl Linien") + seite(typ));
}

TfrmEAFormatOptionLine_Color::TfrmEAFormatOptionLine_Color(QWidget* parent, TEAFormatOptionType typ) : TfrmEAFormatOptionColor(parent, typ)
{
    texte(this, QStringLiteral("Linienfarbe") + seite(typ));
}

TfrmEAFormatOptionLineWidth::TfrmEAFormatOptionLineWidth(QWidget* parent, TEAFormatOptionType typ) : TfrmEAFormatOptionCurrency(parent, typ)
{
    texte(this, QStringLiteral("Liniendicke") + seite(typ));
}

// ------------------------------------------------------------------------------ special leaves

TfrmEAFormatOptionFont_Name::TfrmEAFormatOptionFont_Name(QWidget* parent) : TfrmEAFormatOptionString(parent, eaftFont_Name)
{
    // The inherited field stays in use although it is hidden: the base class loads and stores the
    // font name through it, while the read-only edFont shows it.
    edString->hide();
    auto* z = new QHBoxLayout;
    edFont = new QLineEdit(pnLeft);
    edFont->setObjectName(QStringLiteral("edFont"));
    edFont->setReadOnly(true);
    z->addWidget(edFont, 1);
    nbFont = new QToolButton(pnLeft);
    nbFont->setObjectName(QStringLiteral("nbFont"));
    nbFont->setText(QStringLiteral("..."));
    z->addWidget(nbFont);
    Werte()->addLayout(z);
    connect(nbFont, &QToolButton::clicked, this, [this] { edFontSelect(); });
}

// Takes only the family from the chosen font. Size and style picked in the dialog are ignored, as
// they are options of their own. Cancelling keeps the old name.
void TfrmEAFormatOptionFont_Name::edFontSelect()
{
    bool ok = false;
    // Only outline fonts print alike on screen and paper.
    const QFont f = QFontDialog::getFont(&ok, QFont(edFont->text()), this, lbInfo->text(), QFontDialog::ScalableFonts);
    if (ok)
        edFont->setText(f.family());
}

void TfrmEAFormatOptionFont_Name::Refresh()
{
    // The base call must come first, because it fills the hidden field that is copied to the
    // visible one.
    TfrmEAFormatOptionString::Refresh();
    edFont->setText(edString->text());
}

void TfrmEAFormatOptionFont_Name::Restore()
{
    // The reverse order of Refresh: the hidden field needs the new name before the base class
    // reads it.
    edString->setText(edFont->text());
    TfrmEAFormatOptionString::Restore();
}

TfrmEAFormatOptionNumFormat::TfrmEAFormatOptionNumFormat(QWidget* parent) : TfrmEAFormatOption(parent, eaftNummerierung_Format)
{
    rbNumerisch = radio(pnLeft, Werte(), "rbNumerisch", QStringLiteral("Numerisch (1, 2, 3, 4...)"));
    rbAlfaGross = radio(pnLeft, Werte(), "rbAlfaGross", QStringLiteral("Alfa (A, B, C, D ...)"));
    rbAlfaKlein = radio(pnLeft, Werte(), "rbAlfaKlein", QStringLiteral("Alfa (a, b, c, d...)"));
    rbRoemisch = radio(pnLeft, Werte(), "rbRoemisch", QStringLiteral("Röm. (I, II, III, IV...)"));
    texte(this, QStringLiteral("Art der"), QStringLiteral("Nummerierung"));
    // All five boxes are locked here, in the constructor. Later calls of Refresh change their
    // check marks but do not enable them.
    sperren(this, true);
}

void TfrmEAFormatOptionNumFormat::Refresh()
{
    TfrmEAFormatOption::Refresh();
    auto* o = wert<TEAFormatOptionNumFormatBase>(EAFormatOption);
    if (!o)
        return;
    // Only the low seven bits choose the button, so 0x82 is treated like 2. Restore writes the
    // plain constant, and a set eighth bit is gone after that.
    switch (int(o->Wert) & 0x7F) {
    case gfAlfa_K:
        rbAlfaKlein->setChecked(true);
        break;
    case gfAlfa_G:
        rbAlfaGross->setChecked(true);
        break;
    case gfRoemisch:
        rbRoemisch->setChecked(true);
        break;
    // A value without a button of its own shows as numeric, and the next Restore stores it as
    // gfNumerisch.
    default:
        rbNumerisch->setChecked(true);
        break;
    }
}

void TfrmEAFormatOptionNumFormat::Restore()
{
    TfrmEAFormatOption::Restore();
    auto* o = wert<TEAFormatOptionNumFormatBase>(EAFormatOption);
    if (!o)
        return;
    // Numeric is the last branch, so it also applies when no button is checked.
    o->Wert = rbAlfaGross->isChecked() ? gfAlfa_G : rbAlfaKlein->isChecked() ? gfAlfa_K : rbRoemisch->isChecked() ? gfRoemisch : gfNumerisch;
}

TfrmEAFormatOptionEinruecken::TfrmEAFormatOptionEinruecken(QWidget* parent) : TfrmEAFormatOptionCurrency(parent, eaftEinruecken)
{
    // The hidden box still carries its value: the base class loads IstRelativ into it and writes
    // it back unchanged.
    cbRelativ->hide();
    cbAbsolut = new QCheckBox(QStringLiteral("Absolut"), pnLeft);
    cbAbsolut->setObjectName(QStringLiteral("cbAbsolut"));
    // Hidden as well, but Refresh and Restore pass Absolut through it, so the option keeps its
    // setting when the frame is saved.
    cbAbsolut->hide();
    Werte()->addWidget(cbAbsolut);
    texte(this, QStringLiteral("Einrücken"));
}

void TfrmEAFormatOptionEinruecken::Refresh()
{
    TfrmEAFormatOptionCurrency::Refresh();
    if (auto* o = wert<TEAFormatOptionEinruecken>(EAFormatOption))
        cbAbsolut->setChecked(o->Absolut);
}

void TfrmEAFormatOptionEinruecken::Restore()
{
    TfrmEAFormatOptionCurrency::Restore();
    if (auto* o = wert<TEAFormatOptionEinruecken>(EAFormatOption))
        o->Absolut = cbAbsolut->isChecked();
}

// Builds one button per pair and remembers it with its number in Radios, in the given order. The
// list must not be empty, because zeige falls back to the first entry.
TfrmEAFormatOptionAuswahl::TfrmEAFormatOptionAuswahl(QWidget* parent, TEAFormatOptionType typ,
                                                     const std::vector<std::pair<int, QString>>& wahl)
    : TfrmEAFormatOption(parent, typ)
{
    for (const auto& [nr, text] : wahl) {
        auto* r = new QRadioButton(text, pnLeft);
        r->setObjectName(QStringLiteral("rb%1").arg(nr));
        Werte()->addWidget(r);
        Radios.emplace_back(nr, r);
    }
}

void TfrmEAFormatOptionAuswahl::zeige(int nummer)
{
    // Zero selects the first entry of the list. A number that matches no button clears them all,
    // and gewaehlt then returns -1.
    if (nummer == 0)
        nummer = Radios.front().first;
    for (const auto& [nr, r] : Radios) {
        // Radios of one frame are exclusive; clearing them all needs the exclusivity lifted.
        r->setAutoExclusive(false);
        r->setChecked(nr == nummer);
        r->setAutoExclusive(true);
    }
}

// Returns the number given at construction, not the position of the button. With -1 the Restore
// methods leave the option's value alone.
int TfrmEAFormatOptionAuswahl::gewaehlt() const
{
    for (const auto& [nr, r] : Radios)
        if (r->isChecked())
            return nr;
    return -1;
}

// The order of the pairs is the order on screen, and the first pair, "Betrag oder Prozent", is
// also what a stored zero shows.
TfrmEAFormatOptionAnzeigeart::TfrmEAFormatOptionAnzeigeart(QWidget* parent)
    : TfrmEAFormatOptionAuswahl(parent, eaftAnzeigeart,
                                {{faaTextBetragOderProzent, QStringLiteral("Betrag oder Prozent")},
                                 {faaTextBetrag, QStringLiteral("Betrag")},
                                 {faaTextProzent, QStringLiteral("Prozent")},
                                 {faaTextAenderungsprozent, QStringLiteral("Prozentänderung")},
                                 {faaGrafikProzent, QStringLiteral("Grafik Prozent")},
                                 {faaGrafikMin0Max, QStringLiteral("Grafik Min 0 Max")},
                                 {faaGrafikMinMax, QStringLiteral("Grafik Min Max")},
                                 {faaGrafikAmpel, QStringLiteral("Grafik Ampel")}})
{
    texte(this, QStringLiteral("Zahlenformat"));
}

void TfrmEAFormatOptionAnzeigeart::Refresh()
{
    TfrmEAFormatOption::Refresh();
    // The eighth bit is masked off before the button is looked up, so 0x83 selects the same button
    // as 3.
    if (auto* o = wert<TEAFormatOptionAnzeigeArtBase>(EAFormatOption))
        zeige(int(o->Wert) & 0x7F);
}

void TfrmEAFormatOptionAnzeigeart::Restore()
{
    TfrmEAFormatOption::Restore();
    // With no button checked, the option keeps the value it had, including one this frame has no
    // button for.
    if (auto* o = wert<TEAFormatOptionAnzeigeArtBase>(EAFormatOption); o && gewaehlt() >= 0)
        o->Wert = TEAFormatierungAnzeigeArt(gewaehlt());
}

// "Links" comes first and is therefore shown for a stored zero.
TfrmEAFormatOptionAusrichtung::TfrmEAFormatOptionAusrichtung(QWidget* parent)
    : TfrmEAFormatOptionAuswahl(parent, eaftAusrichtung,
                                {{fauLinks, QStringLiteral("Links")},
                                 {fauZentriert, QStringLiteral("Zentriert")},
                                 {fauRechts, QStringLiteral("Rechts")},
                                 {fauBlock, QStringLiteral("Blocksatz")}})
{
    texte(this, QStringLiteral("Ausrichtung"));
}

void TfrmEAFormatOptionAusrichtung::Refresh()
{
    TfrmEAFormatOption::Refresh();
    if (auto* o = wert<TEAFormatOptionAusrichtungBase>(EAFormatOption))
        zeige(int(o->Wert));
}

void TfrmEAFormatOptionAusrichtung::Restore()
{
    TfrmEAFormatOption::Restore();
    // Written only if a button is checked, so an alignment unknown to the frame survives a Refresh
    // and Restore.
    if (auto* o = wert<TEAFormatOptionAusrichtungBase>(EAFormatOption); o && gewaehlt() >= 0)
        o->Wert = TEAFormatierungAusrichtung(gewaehlt());
}

TfrmEAFormatOptionSeitenumbruch::TfrmEAFormatOptionSeitenumbruch(QWidget* parent) : TfrmEAFormatOptionBoolean(parent, eaftSeitenumbruch)
{
    // Replaces the general JA and NEIN captions; the yes button still means true for the inherited
    // Restore.
    rbYES->setText(QStringLiteral("Seitenumbruch"));
    rbNO->setText(QStringLiteral("Kein Seitenumbruch"));
    texte(this, QStringLiteral("Seitenumbruch"));
    sperren(this, true);
}

void TfrmEAFormatOptionSeitenumbruch::ZeilenartenRegel()
{
    cbDaten->setChecked(true);
    cbUeberschrift->setChecked(true);
}

// ------------------------------------------------------------------------------ registration

namespace {

// Registers a factory for frame class F. The optional einrichten adjusts each new frame, for
// example its captions, so that many types can share a class without one of their own.
template <class F>
void frame(const char* name, TEAFormatOptionType typ, std::function<void(F*)> einrichten = {})
{
    // The factory runs long after this call has returned, so it holds copies of typ and
    // einrichten.
    GetEAFormatGUIFrameClassMgr().registerEAFormatGUIFrameClass(
        {typ, QString::fromLatin1(name), [typ, einrichten](QWidget* parent) -> TfrmEAFormatOption* {
             F* f;
             // General classes take the type as an argument, while special ones such as
             // TfrmEAFormatOptionFont_Name set it themselves. The choice is made at compile time
             // because only one of the two calls compiles for a given F.
             if constexpr (std::is_constructible_v<F, QWidget*, TEAFormatOptionType>)
                 f = new F(parent, typ);
             else
                 f = new F(parent);
             // Runs after the constructor, so its captions replace those set there. An empty
             // function is skipped, as calling it would throw.
             if (einrichten)
                 einrichten(f);
             return f;
         }});
}

// The lambda keeps the bare pointers, so pass string literals or other text that lives as long as
// the registry. As it accepts the base frame, it suits every frame class.
std::function<void(TfrmEAFormatOption*)> titel(const char* info, const char* info2 = nullptr)
{
    return [info, info2](TfrmEAFormatOption* f) { texte(f, QString::fromUtf8(info), info2 ? QString::fromUtf8(info2) : QString()); };
}

// The second text labels the button for true and the third the one for false. As in titel, the
// pointers must stay valid.
std::function<void(TfrmEAFormatOptionBoolean*)> janein(const char* info, const char* ja, const char* nein)
{
    return [info, ja, nein](TfrmEAFormatOptionBoolean* f) {
        texte(f, QString::fromUtf8(info));
        f->rbYES->setText(QString::fromUtf8(ja));
        f->rbNO->setText(QString::fromUtf8(nein));
    };
}

// Hides the "Relativ" box for distances. The flag itself still passes through the hidden box when
// the option is loaded and stored.
std::function<void(TfrmEAFormatOptionCurrency*)> ohneRelativ(const char* info)
{
    return [info](TfrmEAFormatOptionCurrency* f) {
        texte(f, QString::fromUtf8(info));
        f->cbRelativ->hide();
    };
}

} // namespace

// Registers all frame classes of this module once. One type, eaftFont_Size, is checked in place of
// all, so a second call does nothing; after Clear on the registry the call fills it again.
void EAFormatOptionFramesRegistrieren()
{
    if (GetEAFormatGUIFrameClassMgr().EAFormatOptionClassByType(eaftFont_Size))
        return;
    using FInt = TfrmEAFormatOptionInteger;
    using FBool = TfrmEAFormatOptionBoolean;
    using FCol = TfrmEAFormatOptionColor;
    using FStr = TfrmEAFormatOptionString;
    frame<FInt>("frmEAFormatOptionFont_Size", eaftFont_Size, titel("Schriftgröße"));
    frame<FBool>("frmEAFormatOptionFont_Bold", eaftFont_Bold, janein("Schrift Fett", "Fett", "Normal"));
    frame<FBool>("frmEAFormatOptionFont_Underline", eaftFont_Underline, janein("Schrift Unterstrichen", "Unterstrichen", "Normal"));
    frame<FBool>("frmEAFormatOptionFont_Strikeout", eaftFont_StrikeOut, janein("Schrift Durchgestr.", "Durchgestrichen", "Normal"));
    frame<FBool>("frmEAFormatOptionFont_Italic", eaftFont_Italic, janein("Schrift Kursiv", "Kursiv", "Normal"));
    frame<FCol>("frmEAFormatOptionFont_Color", eaftFont_Color, titel("Schriftfarbe"));
    frame<FCol>("frmEAFormatOptionBackground_Color", eaftBackground_Color, titel("Hintergrundfarbe"));
    frame<TfrmEAFormatOptionFont_Name>("frmEAFormatOptionFont_Name", eaftFont_Name, titel("Schriftart"));
    // The line classes need no setup function here, since their constructors derive the caption
    // from the type.
    frame<TfrmEAFormatOptionLineCnt>("frmEAFormatOptionTopLineCnt", eaftLineTop_Cnt);
    frame<TfrmEAFormatOptionLineCnt>("frmEAFormatOptionBottomLineCnt", eaftLineBottom_Cnt);
    frame<TfrmEAFormatOptionLineCnt>("frmEAFormatOptionLeftLineCnt", eaftLineLeft_Cnt);
    frame<TfrmEAFormatOptionLineCnt>("frmEAFormatOptionRightLineCnt", eaftLineRight_Cnt);
    frame<TfrmEAFormatOptionLine_Color>("frmEAFormatOptionTopLine_Color", eaftLineTop_Color);
    frame<TfrmEAFormatOptionLine_Color>("frmEAFormatOptionBottomLine_Color", eaftLineBottom_Color);
    frame<TfrmEAFormatOptionLine_Color>("frmEAFormatOptionLeftLine_Color", eaftLineLeft_Color);
    frame<TfrmEAFormatOptionLine_Color>("frmEAFormatOptionRightLine_Color", eaftLineRight_Color);
    frame<TfrmEAFormatOptionLineWidth>("frmEAFormatOptionTopLine_Width", eaftLineTop_Width);
    frame<TfrmEAFormatOptionLineWidth>("frmEAFormatOptionBottomLine_Width", eaftLineBottom_Width);
    frame<TfrmEAFormatOptionLineWidth>("frmEAFormatOptionLeftLine_Width", eaftLineLeft_Width);
    frame<TfrmEAFormatOptionLineWidth>("frmEAFormatOptionRightLine_Width", eaftLineRight_Width);
    frame<FBool>("frmEAFormatOptionMitUeberschrift", eaftMitUeberschrift, janein("Überschrift", "drucken", "nicht drucken"));
    frame<FBool>("frmEAFormatOptionMitSummentext", eaftMitSummentext, janein("Summentext", "andrucken", "nicht drucken"));
    // The delimiter locks all five boxes, so what it applies to can be seen but not changed.
    frame<FStr>("frmEAFormatOptionNumDelimiter", eaftNummerierung_Delimiter, [](FStr* f) {
        texte(f, QStringLiteral("Trennzeichen für"), QStringLiteral("Nummerierung"));
        sperren(f, true);
    });
    // Only the label and value boxes are locked here; the row kinds stay open to the user.
    frame<FInt>("frmEAFormatOptionNumAnzahl", eaftNummerierung_Anzahl, [](FInt* f) {
        texte(f, QStringLiteral("Anzahl"), QStringLiteral("Nummerierungen"));
        sperren(f, false);
    });
    frame<TfrmEAFormatOptionNumFormat>("frmEAFormatOptionNumFormat", eaftNummerierung_Format);
    frame<FStr>("frmEAFormatOptionZusatztext", eaftZusatztext, [](FStr* f) {
        texte(f, QStringLiteral("Zusatztext"));
        sperren(f, false);
    });
    frame<FStr>("frmEAFormatOptionZahlenformat", eaftZahlenformat, titel("Formatierung des", "Betrages"));
    frame<TfrmEAFormatOptionEinruecken>("frmEAFormatOptionEinruecken", eaftEinruecken);
    frame<TfrmEAFormatOptionAnzeigeart>("frmEAFormatOptionAnzeigeart", eaftAnzeigeart);
    frame<TfrmEAFormatOptionSeitenumbruch>("frmEAFormatOptionSeitenumbruch", eaftSeitenumbruch);
    frame<TfrmEAFormatOptionCurrency>("frmEAFormatOptionAbstandRechts", eaftAbstandRechts, ohneRelativ("Abstand Rechts"));
    frame<TfrmEAFormatOptionCurrency>("frmEAFormatOptionAbstandUnten", eaftAbstandUnten, ohneRelativ("Abstand Unten"));
    frame<TfrmEAFormatOptionAusrichtung>("frmEAFormatOptionAusrichtung", eaftAusrichtung);
    // The option is worded negatively: true means that zero values are not shown, so the yes
    // button carries the text for leaving them out.
    frame<FBool>("frmEAFormatOptionKeineNullwerte", eaftKeineNullwerte,
                 janein("Nullwerte", "Nullwerte nicht anzeigen", "Nullwerte als 0,00 anzeigen"));
    frame<FBool>("frmEAFormatOptionKeineDoppelBetraege", eaftKeineDoppelBetraege,
                 janein("Doppelte Beträge", "Doppelte Beträge nicht drucken", "Doppelte Beträge drucken"));
}
