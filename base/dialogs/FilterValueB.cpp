/*
 * Edits the value filter of one class as rows of field, lower bound and upper bound: a browser
 * lists the rows and a detail form edits one of them. The browser keeps in fItems, for each row,
 * the positions of the entry, validator and range behind it, and hands them to the detail form
 * together with the filter itself. The detail form picks an input page from the field's value
 * class, and Save writes straight into that shared filter, after which the browser rebuilds its
 * rows. A TValueExprFilter can hold formulas instead: entry i has its texts at exprList positions
 * 2*i and 2*i+1, so both lists must stay in step.
 */
#include "base/dialogs/FilterValueB.h"
#include "base/dialogs/FilterDialogParts.h"

#include "base/controls/CCtrls.h"
#include "base/controls/CCtrlsListView.h"
#include "base/controls/CCtrlsSpeed.h"
#include "base/controls/FCustBrowse.h"
#include "base/dialogs/FormelEditor.h"
#include "base/dialogs/LookUpBrowser.h"
#include "base/forms/Application.h"
#include "base/records/Filters.h"
#include "base/records/SSMkAccKeys.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSMkAccSchema.h"
#include "base/values/CTypInfo.h"
#include "base/values/Formula.h"
#include "base/values/SysFormat.h"
#include "base/values/Validators.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

QString YesNo(bool b) { return b ? QStringLiteral("Ja") : QStringLiteral("Nein"); }

// Guards the static casts to TRecordClassInfo in this file; a null class gives false, so callers
// need no null test of their own.
bool IsRecordClass(const TClassInfo* cls) { return cls && cls->InheritsFrom(TRecord::StaticClass()); }

QString FriendlyName(TValueClass vc) { return vc ? vc->GetFriendlyTypeName() : QString(); }

} // namespace

// Turns a bound into its display text for the browser. The class tests run from derived to base:
// booleans are also enums and date values are also floats, so testing the base first would show a
// boolean as an enum text and a date as a plain number. A null value gives an empty text.
QString ValueFilterBoundText(TValue* value, TField* field, bool to)
{
    Q_UNUSED(to);
    if (!value)
        return QString();
    const TValueClass vc = value->ClassType();
    if (vc->InheritsFrom(TValueBoolean::StaticClass()))
        return YesNo(static_cast<TValueBoolean*>(value)->GetAsBoolean());
    if (vc->InheritsFrom(TValueEnum::StaticClass())) {
        QStringList texts = FilterEnumTexts(field, nullptr);
        const int i = static_cast<TValueOrd*>(value)->GetValue();
        // An ordinal without a matching text falls back to the value's own string: with three
        // texts, 2 shows the third one, while 3 or -1 shows GetAsString.
        return i >= 0 && i < texts.size() ? texts[i] : value->GetAsString();
    }
    if (vc->InheritsFrom(TValueDateTime::StaticClass())) {
        const TDateTime d = static_cast<TValueFloat*>(value)->GetValue();
        // A field with fDataType 4 is shown as a time; any other field, or none, gives a date.
        return FormatDateTime(field && field->fDataType == 4 ? QStringLiteral("hh:nn:ss") : QStringLiteral("dd.mm.yyyy"), d);
    }
    if (vc->InheritsFrom(TValueFloat::StaticClass())) {
        // These defaults hold when there is no field; otherwise GetNumericMask gets the variables
        // and can replace them. GetField starts from the same values, so list and input agree on
        // the decimals.
        int l = 14, d = vc->InheritsFrom(TValueCurrency::StaticClass()) ? 4 : 6;
        bool thousands = true;
        if (field)
            field->GetNumericMask(l, d, thousands);
        // Width is the length less the decimals: a currency value without a field has l = 14 and d
        // = 4, which builds "%10.4f"; another float with d = 6 builds "%8.6f".
        return FormatText(QStringLiteral("%") + QString::number(l - d) + u'.' + QString::number(d) + u'f',
                          {TFormatArg(Extended(static_cast<TValueFloat*>(value)->GetValue()))});
    }
    return value->GetAsString();
}

// ---------------------------------------------------------------- detail

TfmValueFilterDetail::TfmValueFilterDetail(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmValueFilterDetail"));
    setWindowTitle(QStringLiteral("Filtereinstellungen"));
    resize(430, 260);
    edTabelle = new QLineEdit(this);
    edTabelle->setObjectName(QStringLiteral("edTabelle"));
    edTabelle->setEnabled(false);
    edFeld = new TSpeedEdit(this);
    edFeld->setObjectName(QStringLiteral("edFeld"));
    edFeld->SetKind(seEllipsis);
    edDatentyp = new QLineEdit(this);
    edDatentyp->setObjectName(QStringLiteral("edDatentyp"));
    edDatentyp->setEnabled(false);
    noVonBis = new QStackedWidget(this);
    noVonBis->setObjectName(QStringLiteral("noVonBis"));
    // Indexed by TPage, so the names must stand in the order of that enum.
    static const char* const pageNames[PageCount] = {"tsEdit", "tsSpeedEdit", "tsNumeric", "tsOrdinal", "tsDate",
                                                     "tsEnum", "tsBoolean", "tsLeer", "tsTime", "tsExpr"};
    // Pages are added in TPage order, which makes the stack index equal to the enum value. SetPage
    // and ActivePage rely on that and convert without a table.
    for (int p = 0; p < PageCount; ++p) {
        auto* page = new QWidget;
        page->setObjectName(QString::fromLatin1(pageNames[p]));
        auto* form = new QFormLayout(page);
        // Both stay null where a page has no such control: the enum page has no upper bound, and
        // the boolean and empty pages have neither. Code that reads fVon or fBis must allow for
        // this.
        QWidget* von = nullptr;
        QWidget* bis = nullptr;
        switch (TPage(p)) {
        case tsEdit:
            von = new TOverEdit(page);
            bis = new TOverEdit(page);
            break;
        case tsSpeedEdit:
        case tsExpr: {
            auto* v = new TSpeedEdit(page);
            auto* b = new TSpeedEdit(page);
            for (TSpeedEdit* e : {v, b}) {
                if (p == tsExpr) {
                    // Formulas come from the editor only; typing is swallowed (a non-editable speed edit
                    // would pass the focus back and forth between the two on this page).
                    e->SetKind(seEllipsis);
                    // eventFilter recognises the formula edits by this property and then lets
                    // through just the keys for moving and opening the editor.
                    e->setProperty("formulaOnly", true);
                    // The upper edit gets its event filter here, as the common code below installs
                    // one on the lower control alone. Installing it twice on the lower edit does
                    // no harm, since Qt keeps one registration per filter object.
                    e->installEventFilter(this);
                    e->onSelect = TNotifyEvent(this, e, [this, e](QObject*) {
                        TApplication::Instance().Guard(this, [this, e] { edExprSelect(e); });
                    });
                } else
                    e->onSelect = TNotifyEvent(this, e, [this, e](QObject*) {
                        TApplication::Instance().Guard(this, [this, e] { seSelect(e); });
                    });
            }
            von = v;
            bis = b;
            break;
        }
        case tsNumeric:
        case tsOrdinal: {
            auto* v = new TNumericEdit(page);
            auto* b = new TNumericEdit(page);
            if (p == tsOrdinal)
                for (TNumericEdit* e : {v, b}) {
                    e->SetDecimalLen(0);
                    e->SetNumericOptions(NumOpt(noSigned) | NumOpt(noShowZero));
                }
            von = v;
            bis = b;
            break;
        }
        case tsDate: {
            auto* v = new TDateEdit(page);
            auto* b = new TDateEdit(page);
            v->SetEmptyDate(true);
            b->SetEmptyDate(true);
            von = v;
            bis = b;
            break;
        }
        case tsTime: {
            auto* v = new TTimeEdit(page);
            auto* b = new TTimeEdit(page);
            for (TTimeEdit* e : {v, b}) {
                e->SetEmptyTime(true);
                e->SetWithSec(true);
            }
            von = v;
            bis = b;
            break;
        }
        case tsEnum:
            cbEnum = new QComboBox(page);
            cbEnum->setObjectName(QStringLiteral("cbEnum"));
            von = cbEnum;
            break;
        case tsBoolean: {
            auto* box = new QWidget(page);
            auto* row = new QHBoxLayout(box);
            row->setContentsMargins(0, 0, 0, 0);
            rbJa = new QRadioButton(QStringLiteral("Ja"), box);
            rbJa->setObjectName(QStringLiteral("rbJa"));
            rbNein = new QRadioButton(QStringLiteral("Nein"), box);
            rbNein->setObjectName(QStringLiteral("rbNein"));
            // Text reads rbJa alone, so starting on Nein makes an untouched page yield "0".
            rbNein->setChecked(true);
            row->addWidget(rbJa);
            row->addWidget(rbNein);
            row->addStretch();
            // The row is added here and von stays null, so the common code below skips this page.
            // VonControl supplies rbJa where a control is needed for focus or an error.
            form->addRow(QStringLiteral("&Von:"), box);
            break;
        }
        case tsLeer:
        case PageCount:
            break;
        }
        if (von) {
            von->setObjectName(QStringLiteral("edVon_%1").arg(QString::fromLatin1(pageNames[p])));
            if (p == tsEnum)
                von->setObjectName(QStringLiteral("cbEnum"));
            form->addRow(QStringLiteral("&Von:"), von);
            // Leaving the lower control must reach eventFilter, which calls VonExit to carry the
            // value over to the upper one.
            von->installEventFilter(this);
        }
        if (bis) {
            bis->setObjectName(QStringLiteral("edBis_%1").arg(QString::fromLatin1(pageNames[p])));
            form->addRow(QStringLiteral("&Bis:"), bis);
        }
        fVon[p] = von;
        fBis[p] = bis;
        noVonBis->addWidget(page);
    }
    cbPlatzhalter = new QCheckBox(QStringLiteral("&Platzhalter"), this);
    cbPlatzhalter->setObjectName(QStringLiteral("cbPlatzhalter"));
    cbPlatzhalter->hide();
    cbExpr = new QCheckBox(QStringLiteral("&Formel"), this);
    cbExpr->setObjectName(QStringLiteral("cbExpr"));
    cbExpr->hide();
    btOk = new QPushButton(QStringLiteral("&OK"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    btAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    btAbbrechen->setObjectName(QStringLiteral("btAbbrechen"));
    btLoeschen = new QPushButton(QStringLiteral("Löschen"), this);
    btLoeschen->setObjectName(QStringLiteral("btLoeschen"));
    btLoeschen->hide();
    btLoeschen->setEnabled(false);

    auto* form = new QFormLayout;
    auto* lbTabelle = new QLabel(QStringLiteral("Tabelle:"), this);
    form->addRow(lbTabelle, edTabelle);
    auto* lbFeld = new QLabel(QStringLiteral("&Datenfeld:"), this);
    lbFeld->setBuddy(edFeld);
    form->addRow(lbFeld, edFeld);
    form->addRow(QString(), edDatentyp);
    auto* checks = new QHBoxLayout;
    checks->addWidget(cbPlatzhalter);
    checks->addWidget(cbExpr);
    checks->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btLoeschen);
    buttons->addStretch();
    buttons->addWidget(btOk);
    buttons->addWidget(btAbbrechen);
    auto* l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addWidget(noVonBis);
    l->addLayout(checks);
    l->addLayout(buttons);

    auto* pm = new QMenu(this);
    auto add = [this, pm](const QString& caption, const QKeySequence& key, std::function<void()> f) {
        QAction* a = AddFormMenuAction(this, pm, caption, key);
        ConnectGuarded(a, &QAction::triggered, f);
        return a;
    };
    add(QStringLiteral("Löschen"), QKeySequence(Qt::CTRL | Qt::Key_Delete), [] { })->setVisible(false);
    pm->addSeparator()->setVisible(false);
    // The shortcuts click the buttons instead of calling DoOk and DoCancel, so a disabled button
    // also blocks its key.
    add(QStringLiteral("Speichern"), QKeySequence(Qt::Key_F12), [this] { btOk->click(); });
    add(QStringLiteral("Abbrechen"), QKeySequence(Qt::Key_Escape), [this] { btAbbrechen->click(); });

    ConnectGuarded(btOk, &QPushButton::clicked, [this] { DoOk(); });
    ConnectGuarded(btAbbrechen, &QPushButton::clicked, [this] { DoCancel(); });
    // Ticking the box is a one-way step for the user: it shows the formula page and disables the
    // box. Load ticks it from code and comes through the same handler.
    ConnectGuarded(cbExpr, &QCheckBox::toggled, [this] {
        if (cbExpr->isChecked()) {
            SetPage(tsExpr);
            cbExpr->setEnabled(false);
        }
    });
    edFeld->onSelect = TNotifyEvent(this, edFeld, [this](QObject*) {
        TApplication::Instance().Guard(this, [this] { edFeldSelect(); });
    });
    edFeld->installEventFilter(this);
    // No field is known yet, so the form starts without inputs; GetField later shows the page that
    // fits.
    SetPage(tsLeer);
}

TfmValueFilterDetail::~TfmValueFilterDetail() = default;

void TfmValueFilterDetail::SetPage(TPage page)
{
    noVonBis->setCurrentIndex(page);
}

TfmValueFilterDetail::TPage TfmValueFilterDetail::ActivePage() const
{
    return TPage(noVonBis->currentIndex());
}

QWidget* TfmValueFilterDetail::VonControl() const
{
    return ActivePage() == tsBoolean ? static_cast<QWidget*>(rbJa) : fVon[ActivePage()];
}

// Null on pages without an upper control. Validate then reports an error of the upper bound at
// VonControl.
QWidget* TfmValueFilterDetail::BisControl() const
{
    return fBis[ActivePage()];
}

// Reads a control in the form that CreateFromStr gets in Validate and Save. The active page
// decides how the control is cast, so it must belong to that page; passing one from another page
// would cast it to the wrong type.
QString TfmValueFilterDetail::Text(QWidget* control) const
{
    switch (ActivePage()) {
    // The value of an enum is its position in the combo: the third item gives "2", and no
    // selection gives "-1".
    case tsEnum: return QString::number(cbEnum->currentIndex());
    case tsBoolean: return rbJa->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    case tsLeer: return QString();
    case tsDate: {
        auto* e = static_cast<TCustomDateEdit*>(control);
        const QString t = e->text();
        // A date edit can show its separators without a date, so text without a digit counts as
        // empty. Otherwise the date is formatted anew, which gives a uniform dd.mm.yyyy whatever
        // was typed.
        if (!t.contains(QRegularExpression(QStringLiteral("[0-9]"))))
            return QString();
        return FormatDateTime(QStringLiteral("dd.mm.yyyy"), e->GetAsDateTime());
    }
    default: return control ? static_cast<QLineEdit*>(control)->text() : QString();
    }
}

// Counterpart of Text, with the same condition that the control belongs to the active page. The
// page must therefore be set first, which is why Load calls GetField before SVon and SBis.
void TfmValueFilterDetail::SetText(QWidget* control, const QString& text)
{
    switch (ActivePage()) {
    // Expects the ordinal as text: "2" selects the third item. Text that is no number converts to
    // 0 and selects the first.
    case tsEnum: cbEnum->setCurrentIndex(text.toInt()); return;
    case tsBoolean:
        rbJa->setChecked(text == QStringLiteral("1"));
        rbNein->setChecked(text != QStringLiteral("1"));
        return;
    case tsLeer: return;
    case tsNumeric: {
        Extended v = 0;
        if (!TryStrToFloat(text, v))
            v = 0;
        static_cast<TCustomNumericEdit*>(control)->SetAsExtended(v);
        return;
    }
    case tsOrdinal: static_cast<TCustomNumericEdit*>(control)->SetAsLongint(StrToInt(text)); return;
    case tsDate:
    case tsTime: {
        auto* e = static_cast<TCustomEditEx*>(control);
        // This date text stands for "no date" and empties the edit, just as an empty text does.
        if (text.isEmpty() || text == QStringLiteral("01.01.0001")) {
            e->SetTextMsg(QString());
            return;
        }
        TDateTime d = 0;
        // Text that can't be parsed is put in unchanged instead of being dropped, so the user
        // still sees it.
        if (ActivePage() == tsDate ? TryStrToDate(text, d) : TryStrToTime(text, d)) {
            if (ActivePage() == tsDate)
                static_cast<TCustomDateEdit*>(control)->SetAsDateTime(d);
            else
                static_cast<TCustomTimeEdit*>(control)->SetAsDateTime(d);
        } else
            e->setText(text);
        return;
    }
    default:
        if (control)
            static_cast<QLineEdit*>(control)->setText(text);
    }
}

QString TfmValueFilterDetail::LVon() const { return Text(fVon[ActivePage()]); }
// Enum and boolean pages have one control, so the same value serves as both bounds: item 2 becomes
// the range 2 to 2.
QString TfmValueFilterDetail::LBis() const
{
    const TPage p = ActivePage();
    return p == tsEnum || p == tsBoolean ? LVon() : Text(fBis[p]);
}
void TfmValueFilterDetail::SVon(const QString& text) { SetText(fVon[ActivePage()], text); }
void TfmValueFilterDetail::SBis(const QString& text)
{
    // Without this test, the upper text would overwrite the choice SVon just made on the enum and
    // boolean pages, because SetText ignores its control there.
    if (fBis[ActivePage()])
        SetText(fBis[ActivePage()], text);
}

void TfmValueFilterDetail::VonSetFocus()
{
    if (QWidget* w = VonControl(); w && w->isEnabled())
        SetActiveControl(w);
}

bool TfmValueFilterDetail::eventFilter(QObject* watched, QEvent* event)
{
    // Formula edits let through F4 and Down for the selection, and the keys for moving, confirming
    // and cancelling. Other keys, among them letters, Backspace and Delete, end here, so typing
    // can't alter a formula.
    if (event->type() == QEvent::KeyPress && watched->property("formulaOnly").toBool()) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool select = key->key() == Qt::Key_F4 || key->key() == Qt::Key_Down;
        const bool move = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Left
            || key->key() == Qt::Key_Right || key->key() == Qt::Key_Home || key->key() == Qt::Key_End
            || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape;
        if (!select && !move)
            return true;
    }
    // Focus changes are observed and then passed on to the base class; returning true here would
    // keep the controls from handling their own loss of focus.
    if (event->type() == QEvent::FocusOut) {
        if (watched == edFeld)
            TApplication::Instance().Guard(this, [this] {
                // An unchanged path must not be looked up again: GetDataType runs GetField, which
                // for a text field ticks the wildcard box anew and would undo the user's choice.
                if (edFeld->text() != fOldFeld) {
                    fOldFeld = edFeld->text();
                    edDatentyp->setText(GetDataType());
                }
            });
        else if (watched == fVon[ActivePage()])
            TApplication::Instance().Guard(this, [this] { VonExit(); });
    }
    return TFormBaseDetail::eventFilter(watched, event);
}

// Makes the upper bound follow the lower one until the user gives it a value of its own. Typing
// "A" with an empty upper bound sets it to "A"; changing the lower bound to "C" then moves it to
// "C" as well. An upper bound of "F" stays as it is. The copied text is selected so that typing
// replaces it. Pages without an upper line edit are skipped.
void TfmValueFilterDetail::VonExit()
{
    const QString von = LVon();
    const QString bis = LBis();
    auto* bisEdit = qobject_cast<QLineEdit*>(fBis[ActivePage()]);
    if (bisEdit && !von.isEmpty() && von != fOldVon && (bis.isEmpty() || bis == fOldVon)) {
        SBis(von);
        bisEdit->selectAll();
    }
    fOldVon = von;
}

// Tells whether the field's values can be picked from a table, and as a side effect sets
// fFromTable, fLookUpTable and fRightField for seSelect. GetField must set fField before the call,
// since it is passed to GetLookUpInfo.
bool TfmValueFilterDetail::BrowserAvailable(const TCPropInfoChain& chain)
{
    const TClassInfo* last = chain.GetLastClass();
    if (!IsRecordClass(last)) {
        fFromTable = nullptr;
        return false;
    }
    fFromTable = static_cast<const TRecordClassInfo*>(last)->GetTable();
    TRelate* relation = nullptr;
    const bool found = GetLookUpInfo(last, fField, relation, fRightField);
    // With a relation, the choice comes from its fPTable and fFromTable stays the table of the
    // last class in the path. Without one, the choice comes from that class's own table, and
    // fFromTable moves one step back to the class before it, or to null if that is no record
    // class.
    if (relation)
        fLookUpTable = relation->fPTable;
    else {
        fLookUpTable = fFromTable;
        const TClassInfo* pre = chain.GetPreLastClass();
        fFromTable = IsRecordClass(pre) ? static_cast<const TRecordClassInfo*>(pre)->GetTable() : nullptr;
    }
    return found;
}

void TfmValueFilterDetail::FillEnumCombo(const TCPropInfoChain& chain)
{
    cbEnum->clear();
    // The texts must stand in ordinal order, because Text and SetText use the item position as the
    // value.
    cbEnum->addItems(FilterEnumTexts(fField, &chain));
    if (cbEnum->count() > 0)
        cbEnum->setCurrentIndex(0);
}

// Resolves a path to its field and value class and switches to the fitting input page. It also
// sets lengths, decimals, upper case and the wildcard box, so calling it again resets those
// settings.
void TfmValueFilterDetail::GetField(const QString& path)
{
    TCPropInfoChain chain;
    chain.SetRootClass(classRef);
    // An invalid or empty path clears field and value class but leaves the page alone. Validate
    // takes the null value class as the sign to look the path up again.
    if (!chain.SetPropNameSafe(path) || chain.GetEmpty()) {
        fField = nullptr;
        fPropValueClass = nullptr;
        return;
    }
    fField = GetBaseField(&chain);
    fPropValueClass = chain.GetValueClass();
    const TValueClass vc = fPropValueClass;
    // Hidden for all types first; the text branch below shows it again. Save tests the visibility,
    // so a tick left over from an earlier text field has no effect on a number.
    cbPlatzhalter->setVisible(false);
    if (!vc)
        return;
    if (vc->InheritsFrom(TValueString::StaticClass()) || vc->InheritsFrom(TValueShortString::StaticClass())) {
        const bool upper = fField && fField->GetIsUpCase();
        // Text that can be looked up gets edits with a selection button, other text plain edits.
        // Both take their maximum length from the field, or 0 without one.
        if (BrowserAvailable(chain)) {
            SetPage(tsSpeedEdit);
            for (QWidget* w : {fVon[tsSpeedEdit], fBis[tsSpeedEdit]}) {
                auto* e = static_cast<TSpeedEdit*>(w);
                e->SetMaxLength(fField ? fField->fSize : 0);
                SetFilterUpperCase(e, upper);
            }
        } else {
            SetPage(tsEdit);
            for (QWidget* w : {fVon[tsEdit], fBis[tsEdit]}) {
                auto* e = static_cast<TOverEdit*>(w);
                e->SetMaxLength(fField ? fField->fSize : 0);
                SetFilterUpperCase(e, upper);
            }
        }
        cbPlatzhalter->setVisible(true);
        // Wildcards are the default for a text field. Load calls GetField first and then sets the
        // box to what the stored range says.
        cbPlatzhalter->setChecked(true);
    } else if (vc->InheritsFrom(TValueOrd::StaticClass()) && !vc->InheritsFrom(TValueEnum::StaticClass())) {
        if (BrowserAvailable(chain))
            SetPage(tsSpeedEdit);
        else {
            SetPage(tsOrdinal);
            int l = 11, d = 0;
            bool thousands = false;
            // The field's own length and digit grouping apply if GetNumericMask succeeds;
            // otherwise the length is set to 11.
            if (fField && fField->GetNumericMask(l, d, thousands)) {
                for (QWidget* w : {fVon[tsOrdinal], fBis[tsOrdinal]}) {
                    static_cast<TCustomNumericEdit*>(w)->SetMaxLength(l);
                    static_cast<TCustomNumericEdit*>(w)->SetPunctuated(thousands);
                }
            } else
                for (QWidget* w : {fVon[tsOrdinal], fBis[tsOrdinal]})
                    static_cast<TCustomNumericEdit*>(w)->SetMaxLength(11);
        }
    } else if (vc->InheritsFrom(TValueDateTime::StaticClass())) {
        // This branch must come before the one for floats, as date values derive from them.
        // Without a field the date page is used; fDataType 4 gets the time page, matching
        // ValueFilterBoundText.
        if (!fField || fField->fDataType == 3)
            SetPage(tsDate);
        else if (fField->fDataType == 4)
            SetPage(tsTime);
    } else if (vc->InheritsFrom(TValueFloat::StaticClass())) {
        SetPage(tsNumeric);
        int l = 14, d = vc->InheritsFrom(TValueCurrency::StaticClass()) ? 4 : 6;
        bool thousands = true;
        if (fField)
            fField->GetNumericMask(l, d, thousands);
        for (QWidget* w : {fVon[tsNumeric], fBis[tsNumeric]}) {
            auto* e = static_cast<TCustomNumericEdit*>(w);
            e->SetMaxLength(l);
            e->SetDecimalLen(d);
            e->SetPunctuated(thousands);
        }
    } else if (vc->InheritsFrom(TValueEnum::StaticClass())) {
        // Booleans derive from the enum class and are singled out here to get radio buttons
        // instead of a combo.
        if (vc->InheritsFrom(TValueBoolean::StaticClass()))
            SetPage(tsBoolean);
        else {
            SetPage(tsEnum);
            FillEnumCombo(chain);
        }
    }
    // Formula mode overrides the page chosen above, but the field and value class set on the way
    // remain valid.
    if (cbExpr->isChecked())
        SetPage(tsExpr);
}

// More than a getter: for a valid path it also runs GetField and so can change the visible page.
// An invalid path gives an empty text and clears fField.
QString TfmValueFilterDetail::GetDataType()
{
    TCPropInfoChain chain;
    chain.SetRootClass(classRef);
    if (chain.SetPropNameSafe(edFeld->text()) && !chain.GetEmpty()) {
        QString result = FriendlyName(chain.GetLastProp()->GetValueClass());
        GetField(edFeld->text());
        return result;
    }
    fField = nullptr;
    return QString();
}

// Walks the dotted path one property at a time, starting at cls: for "A.B" it looks up A in cls
// and then B in the type of A. It fails at the first name that is not found or has no type. cls
// must not be null.
bool TfmValueFilterDetail::ValidPropName(const TClassInfo* cls, const QString& path)
{
    Assert(cls != nullptr, QStringLiteral("FvalueFilterD.TfmValueFilterDetail.ValidPropName 1"));
    if (path.isEmpty())
        return false;
    auto type = std::make_unique<TCTypeInfo>(cls);
    for (const QString& name : path.split(u'.')) {
        std::unique_ptr<TCPropInfo> p = type->CreatePropInfo(name);
        if (!p)
            return false;
        type = p->CreateTypeInfo();
        if (!type)
            return false;
    }
    return true;
}

void TfmValueFilterDetail::edFeldSelect()
{
    const QString tableName = edTabelle->text();
    TFormula formula;
    // The editor is used here just to pick a property path, so the object comes with its class and
    // an empty instance; no record has to be loaded.
    formula.AddCalculatedObject(tableName, classRef, [](const QString&, TInstance& instance, TPropCache*&) {
        instance = TInstance();
    });
    QString text = edFeld->text();
    if (EditFormulaText(&formula, text, SelOpt(soObjects) | SelOpt(soProps) | SelOpt(soSingleRoot),
                        edFeld->mapToGlobal(QPoint(0, edFeld->height()))))
        edFeld->setText(text);
    // Remembering the new text here keeps the later loss of focus from looking up the same path a
    // second time.
    fOldFeld = edFeld->text();
    edDatentyp->setText(GetDataType());
}

// Edits the bound with the filter's own formula object as context. The edit takes the new text if
// the editor returns true and otherwise keeps its old one.
void TfmValueFilterDetail::edExprSelect(TSpeedEdit* edit)
{
    QString text = edit->text();
    if (EditFormulaText(valueFilter->GetFormula(), text, DefaultSelOptions, edit->mapToGlobal(QPoint(0, edit->height()))))
        edit->setText(text);
}

// Uses the tables and field left by the last BrowserAvailable call, which GetField made when it
// chose this page.
void TfmValueFilterDetail::seSelect(TSpeedEdit* edit)
{
    RunLookUpSelection(edit, fLookUpTable, fFromTable, fRightField);
}

void TfmValueFilterDetail::FormShow()
{
    TFormBaseDetail::FormShow();
    // The path can't be edited while changing an existing range: Save finds the entry by its path
    // and then overwrites the values of that range, whose type belongs to the old field.
    edFeld->setEnabled(fMode != dmChange && !readOnly);
    if (readOnly) {
        for (int p = 0; p < PageCount; ++p)
            for (QWidget* w : {fVon[p], fBis[p]})
                if (w)
                    w->setEnabled(false);
        cbPlatzhalter->setEnabled(false);
        // The radio buttons are disabled one by one because fVon holds null for the boolean page,
        // so the loop above misses them.
        rbJa->setEnabled(false);
        rbNein->setEnabled(false);
    }
    cbExpr->setVisible(dynamic_cast<TValueExprFilter*>(valueFilter) != nullptr);
    // A box that is already ticked stays disabled, in keeping with the one-way switch to formula
    // mode.
    if (!cbExpr->isChecked())
        cbExpr->setEnabled(!readOnly && fMode != dmChange);
    if (fMode == dmNew || fMode == dmNewAndGoBack)
        SetActiveControl(edFeld);
    else
        VonSetFocus();
}

void TfmValueFilterDetail::Load()
{
    edTabelle->setText(IsRecordClass(classRef) ? static_cast<const TRecordClassInfo*>(classRef)->GetTableName()
                                               : classRef->ClassName());
    // The other modes start without a stored range, so there is nothing to read and just the table
    // name is filled in.
    if (fMode == dmModel || fMode == dmChange) {
        edFeld->setText(valueFilter->Reference(validatorListNr)->name);
        fOldFeld = edFeld->text();
        GetField(edFeld->text());
        auto* rv = dynamic_cast<TRangeValidator*>(valueFilter->ValidatorList(validatorListNr)->Get(validatorNr));
        // The range stays null if the position holds no range validator or has fewer ranges; the
        // inputs then keep their state.
        TRange* range = rv && rangeNr < rv->Count() ? rv->Get(rangeNr) : nullptr;
        if (range) {
            // Floats are written with up to 18 significant digits instead of through GetAsString.
            // Dates also derive from the float class but need their date text, hence the
            // exception.
            auto text = [](TValue* v) {
                if (v->ClassType()->InheritsFrom(TValueFloat::StaticClass())
                    && !v->ClassType()->InheritsFrom(TValueDateTime::StaticClass()))
                    return FloatToStrGeneral(static_cast<TValueFloat*>(v)->GetValue(), 18);
                return v->GetAsString();
            };
            QString von = text(range->FromVal());
            QString bis = text(range->ToVal());
            if (auto* wc = dynamic_cast<TValueStringWildCard*>(range->FromVal())) {
                cbPlatzhalter->setVisible(true);
                cbPlatzhalter->setChecked(wc->fWildcard);
                // The star is shown as the tick, not as text: a stored "Mei*" with the flag set
                // appears as "Mei" with the box ticked, and Save appends the star again. Without
                // the flag a star at the end is part of the text and stays.
                if (wc->fWildcard) {
                    if (von.endsWith(u'*'))
                        von.chop(1);
                    if (bis.endsWith(u'*'))
                        bis.chop(1);
                }
            } else
                cbPlatzhalter->setVisible(false);
            SVon(von);
            SBis(bis);
            edDatentyp->setText(range->FromVal()->GetFriendlyTypeName());
        }
        if (dynamic_cast<TValueExprFilter*>(valueFilter)) {
            const QStringList& l = valueFilter->exprList;
            // value() gives an empty text past the end, so a list shorter than two texts per entry
            // simply means no formula. Entry 3 is looked up at 6 and 7.
            const QString v = l.value(2 * validatorListNr), b = l.value(2 * validatorListNr + 1);
            if (!v.isEmpty() || !b.isEmpty()) {
                cbExpr->setChecked(true);
                static_cast<TSpeedEdit*>(fVon[tsExpr])->setText(v);
                static_cast<TSpeedEdit*>(fBis[tsExpr])->setText(b);
                edDatentyp->clear();
            }
        }
    }
    // Sets the starting point for VonExit, so that passing through the lower bound without a
    // change leaves the upper one alone.
    fOldVon = LVon();
}

void TfmValueFilterDetail::Validate()
{
    TFormBaseDetail::Validate();
    QString path = edFeld->text();
    // Trailing blanks are cut from a copy, so a path of nothing but blanks is reported as missing
    // rather than as invalid.
    while (!path.isEmpty() && (path.back() == u' ' || path.back() == u'\t' || path.back() == u'\n' || path.back() == u'\r'))
        path.chop(1);
    if (path.isEmpty())
        EValidationViolation::CreateAndRaise(QStringLiteral("\"Datenfeld\" muss eingegeben werden."), 0, edFeld);
    if (!ValidPropName(classRef, edFeld->text()))
        EValidationViolation::CreateAndRaise(QStringLiteral("Ungültiges \"Datenfeld\"."), 0, edFeld);
    // For formulas just the field path is checked, since the texts are no values of the field's
    // type.
    if (cbExpr->isChecked())
        return;
    // Looks the field up again if its text changed since the last lookup or if no value class is
    // known. This can switch the page, so it must happen before the bounds are read.
    if (fOldFeld != edFeld->text() || !fPropValueClass) {
        fOldFeld = edFeld->text();
        edDatentyp->setText(GetDataType());
    }
    // Whole numbers are converted as TValueLongint here instead of the field's own class.
    TValueClass vc = ActivePage() == tsOrdinal ? TValueLongint::StaticClass() : fPropValueClass;
    if (!vc)
        EValidationViolation::CreateAndRaise(QStringLiteral("Ungültiges \"Datenfeld\"."), 0, edFeld);
    std::unique_ptr<TValue> from, to;
    try {
        // A conversion error becomes a validation error that names the bound and points at its
        // control.
        from = vc->CreateFromStr(LVon());
    } catch (const EConvertError& e) {
        EValidationViolation::CreateAndRaise(QStringLiteral("\"Von\"") + e.Message(), 0, VonControl());
    }
    try {
        to = vc->CreateFromStr(LBis());
    } catch (const EConvertError& e) {
        EValidationViolation::CreateAndRaise(QStringLiteral("\"Bis\"") + e.Message(), 0, BisControl() ? BisControl() : VonControl());
    }
    if (from->Compare(to.get()) == 0) {
        VonSetFocus();
        EValidationViolation::CreateAndRaise(QStringLiteral("\"Bis\" muss grösser oder gleich \"Von\" sein."), 0, VonControl());
    }
    // The field's own rules need typed values, so they run after both bounds have been converted;
    // a path without a field skips them.
    if (fField) {
        try {
            fField->ValidateByValueWON(from.get());
        } catch (const EValidationViolation& e) {
            EValidationViolation::CreateAndRaise(QStringLiteral("\"Von\"") + e.Message(), 0, VonControl());
        }
        try {
            fField->ValidateByValueWON(to.get());
        } catch (const EValidationViolation& e) {
            EValidationViolation::CreateAndRaise(QStringLiteral("\"Bis\"") + e.Message(), 0, BisControl() ? BisControl() : VonControl());
        }
    }
}

// Writes the inputs into the filter. A field that is already listed gets a further range in its
// entry; a new field gets an entry of its own at the end. In change mode the existing range is
// overwritten instead, which keeps its place in the list.
void TfmValueFilterDetail::Save()
{
    const QString path = edFeld->text();
    int index = -1;
    for (int i = 0; i < valueFilter->Count(); ++i)
        if (valueFilter->Reference(i)->name == path) {
            index = i;
            break;
        }
    if (index < 0) {
        TCPropInfoChain chain(classRef, path);
        valueFilter->AddPropValidatorList(chain, new TValidatorList);
        index = valueFilter->Count() - 1;
    }
    TValidatorList* list = valueFilter->ValidatorList(index);
    const bool formula = cbExpr->isChecked();
    // Pads the list so that both texts of this entry can be assigned by position: index 2 needs at
    // least 6 strings, and entries before it without a formula get empty ones.
    if (formula && dynamic_cast<TValueExprFilter*>(valueFilter))
        while (valueFilter->exprList.size() < 2 * index + 2)
            valueFilter->exprList << QString();
    TRangeValidator* rv = nullptr;
    for (int i = 0; i < list->Count() && !rv; ++i)
        rv = dynamic_cast<TRangeValidator*>(list->Get(i));
    if (!rv) {
        rv = new TRangeValidator;
        list->AddValidator(rv);
    }
    QString von = LVon(), bis = LBis();
    // The formulas go to exprList and the bounds themselves are emptied. The entry still gets a
    // range, but the browser shows the formula texts in its place.
    if (formula) {
        valueFilter->exprList[2 * index] = von;
        valueFilter->exprList[2 * index + 1] = bis;
        von.clear();
        bis.clear();
    }
    const bool wildcard = cbPlatzhalter->isVisible() && cbPlatzhalter->isChecked();
    // Overwrites in place just when the stored positions still lead to this validator and to an
    // existing range; otherwise a new range is added below.
    if (fMode == dmChange && validatorNr < list->Count() && list->Get(validatorNr) == rv && rangeNr < rv->Count()) {
        TRange* range = rv->Get(rangeNr);
        for (auto [value, text] : {std::pair{range->FromVal(), von}, std::pair{range->ToVal(), bis}}) {
            if (auto* wc = dynamic_cast<TValueStringWildCard*>(value)) {
                // Text and flag must be set together: with the box ticked, "Mei" is stored as
                // "Mei*" with the flag true, which is the form Load takes apart again.
                wc->SetAsString(wildcard ? text + u'*' : text);
                wc->fWildcard = wildcard;
            } else
                value->SetAsString(text);
        }
        return;
    }
    const TValueClass vc = valueFilter->Reference(index)->ValueClass(classRef);
    // The smart pointers hold both values until they are handed over, so the first is freed if
    // converting the second throws.
    std::unique_ptr<TValue> from = vc->CreateFromStr(von);
    std::unique_ptr<TValue> to = vc->CreateFromStr(bis);
    for (TValue* v : {from.get(), to.get()})
        if (auto* wc = dynamic_cast<TValueStringWildCard*>(v)) {
            if (wildcard)
                wc->SetAsString(wc->GetAsString() + u'*');
            wc->fWildcard = wildcard;
        }
    // Ownership of both values passes to the range validator here.
    rv->AddFromTo(from.release(), to.release());
}

void TfmValueFilterDetail::DoSave()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor brings the cursor back even if the base class throws because the input is
    // invalid.
    struct RestoreCursor {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restoreCursor;
    // A QPointer turns null if the widget is destroyed while saving, so the test afterwards
    // remains valid.
    QPointer<QWidget> before = focusWidget();
    // Saving by key leaves the focus in the input. Moving it to the button first triggers the loss
    // of focus, so a pending field lookup or VonExit runs before the input is checked and saved.
    if (before && before != btOk && btOk->isEnabled() && btOk->isVisible())
        btOk->setFocus();
    TFormBaseDetail::DoSave();
    if (before && before->isEnabled() && before->isVisible())
        before->setFocus();
}

// ---------------------------------------------------------------- browser

TfmValueFilterBrowser::TfmValueFilterBrowser(QWidget* owner) : TFormBaseBrowse(owner)
{
    setObjectName(QStringLiteral("fmValueFilterBrowser"));
    setWindowTitle(QStringLiteral("Filtereditor"));
    SetBorderStyle(bsSizeable);
    resize(680, 300);
    lvFelder = new TCListView(this);
    lvFelder->setObjectName(QStringLiteral("lvFelder"));
    lvFelder->setRootIsDecorated(false);
    lvFelder->setHeaderLabels({QStringLiteral("Feld"), QStringLiteral("von"), QStringLiteral("bis"),
                               QStringLiteral("Datentyp"), QStringLiteral("Platzhalter")});
    const int widths[] = {250, 90, 90, 65, 63};
    for (int i = 0; i < 5; ++i)
        lvFelder->setColumnWidth(i, widths[i]);
    lvFelder->headerItem()->setTextAlignment(4, Qt::AlignCenter);
    const TFilterListCommands c = MakeFilterListCommands(this, "Vorbild");
    nbAendern = c.aendern;
    nbNeu = c.neu;
    nbVorbild = c.kopieren;
    nbLoeschen = c.loeschen;
    nbSchliessen = c.schliessen;
    pmCommand = c.menu;
    miAendern = c.miAendern;
    miNeu = c.miNeu;
    miVorbild = c.miKopieren;
    miLoeschen = c.miLoeschen;
    miSchliessen = c.miSchliessen;
    lbName = new QLabel(QStringLiteral("Bez.:"), this);
    lbName->setObjectName(QStringLiteral("lbName"));
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    lbName->hide();
    edName->hide();
    auto* top = new QHBoxLayout;
    top->addWidget(lbName);
    top->addWidget(edName, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(lvFelder, 1);
    body->addLayout(c.side);
    auto* l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addLayout(body, 1);
    // Buttons just trigger their menu actions, so button, menu and shortcut share one handler. The
    // loop copies the action into a plain variable for the lambda, as structured bindings can't be
    // captured before C++20.
    for (auto [b, a] : {std::pair{nbAendern, miAendern}, std::pair{nbNeu, miNeu}, std::pair{nbVorbild, miVorbild},
                        std::pair{nbLoeschen, miLoeschen}, std::pair{nbSchliessen, miSchliessen}}) {
        QAction* action = a;
        ConnectGuarded(b, &QPushButton::clicked, [action] { action->trigger(); });
    }
    ConnectGuarded(miAendern, &QAction::triggered, [this] { DoChange(); });
    ConnectGuarded(miNeu, &QAction::triggered, [this] { DoNew(); });
    ConnectGuarded(miVorbild, &QAction::triggered, [this] { DoModel(); });
    ConnectGuarded(miLoeschen, &QAction::triggered, [this] { DoDelete(); });
    ConnectGuarded(miSchliessen, &QAction::triggered, [this] { SetModalResult(mrCancel); });
    ConnectGuarded(lvFelder, &QTreeWidget::itemDoubleClicked, [this] { DoChange(); });
    lvFelder->installEventFilter(this);
}

TfmValueFilterBrowser::~TfmValueFilterBrowser() = default;

QString TfmValueFilterBrowser::filterName() const { return edName->text(); }

// The name row is hidden from the start; setting a name also makes it visible, even if the name is
// empty.
void TfmValueFilterBrowser::SetFilterName(const QString& name)
{
    edName->setText(name);
    lbName->show();
    edName->show();
}

// Single letters in the list run the commands, in upper or lower case. The key is consumed even
// when its command is disabled, so it doesn't start the list's own search by typing.
bool TfmValueFilterBrowser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lvFelder && event->type() == QEvent::KeyPress) {
        const QString t = static_cast<QKeyEvent*>(event)->text().toLower();
        QAction* a = t == QStringLiteral("l") ? miLoeschen
            : t == QStringLiteral("n")        ? miNeu
            : t == QStringLiteral("v")        ? miVorbild
            : t == QStringLiteral("ä")        ? miAendern
                                              : nullptr;
        if (a) {
            if (a->isEnabled())
                a->trigger();
            return true;
        }
    }
    return TFormBaseBrowse::eventFilter(watched, event);
}

// Relies on fItems having one item per row in the same order. Without a current row the index is
// -1 and the result null. The pointer is valid until UpdateLvFelderItems clears the vector.
const TValidatorInfoItem* TfmValueFilterBrowser::Focused() const
{
    const int i = lvFelder->indexOfTopLevelItem(lvFelder->currentItem());
    return i >= 0 && i < int(fItems.size()) ? &fItems[size_t(i)] : nullptr;
}

bool TfmValueFilterBrowser::ValidSelection() { return Focused() != nullptr; }

void TfmValueFilterBrowser::SelectRow(int index)
{
    const int count = lvFelder->topLevelItemCount();
    if (count == 0)
        return;
    // The index is limited to the existing rows, so callers can pass an old one: after deleting
    // the last of five rows, index 4 becomes 3, and -1 becomes 0.
    QTreeWidgetItem* row = lvFelder->topLevelItem(qBound(0, index, count - 1));
    lvFelder->setCurrentItem(row);
    row->setSelected(true);
    lvFelder->scrollToItem(row);
}

TField* TfmValueFilterBrowser::GetField(const QString& path) const
{
    TCPropInfoChain chain;
    chain.SetRootClass(classRef);
    return chain.SetPropNameSafe(path) && !chain.GetEmpty() ? GetBaseField(&chain) : nullptr;
}

// Rebuilds rows and fItems together; each row added needs its item pushed right after it, or
// Focused would point at the wrong range. An entry with two ranges in its first validator gives
// two rows, such as {1, 0, 0} and {1, 0, 1}.
void TfmValueFilterBrowser::UpdateLvFelderItems()
{
    lvFelder->clear();
    fItems.clear();
    const bool exprFilter = dynamic_cast<TValueExprFilter*>(valueFilter) != nullptr;
    for (int i = 0; i < valueFilter->Count(); ++i) {
        auto* ref = dynamic_cast<TPropRef*>(valueFilter->Reference(i));
        if (!ref)
            continue;
        const QString v = valueFilter->exprList.value(2 * i), b = valueFilter->exprList.value(2 * i + 1);
        // An entry with a formula gives a single row with positions 0 and 0, and its ranges are
        // not listed, since Save leaves them with empty bounds.
        if (exprFilter && (!v.isEmpty() || !b.isEmpty())) {
            new QTreeWidgetItem(lvFelder, {ref->name, v, b, QString(), QString()});
            fItems.push_back({i, 0, 0});
            continue;
        }
        TField* field = GetField(ref->name);
        TValidatorList* list = valueFilter->ValidatorList(i);
        for (int j = 0; j < list->Count(); ++j) {
            auto* rv = dynamic_cast<TRangeValidator*>(list->Get(j));
            // Other kinds of validators get no row, but j still counts them, so the stored number
            // remains the true position in the list.
            if (!rv)
                continue;
            for (int k = 0; k < rv->Count(); ++k) {
                TRange* r = rv->Get(k);
                auto* wc = dynamic_cast<TValueStringWildCard*>(r->FromVal());
                auto* row = new QTreeWidgetItem(lvFelder, {ref->name, ValueFilterBoundText(r->FromVal(), field, false),
                                                           ValueFilterBoundText(r->ToVal(), field, true),
                                                           r->FromVal()->GetFriendlyTypeName(),
                                                           wc ? YesNo(wc->fWildcard) : QString()});
                row->setTextAlignment(4, Qt::AlignCenter);
                fItems.push_back({i, j, k});
            }
        }
    }
}

void TfmValueFilterBrowser::SetButtonState()
{
    const bool filled = !valueFilter->GetIsEmpty();
    nbNeu->setEnabled(!readOnly);
    // Changing stays possible in read-only mode, where the detail form opens with its inputs
    // disabled and serves for viewing.
    nbAendern->setEnabled(filled);
    nbVorbild->setEnabled(filled && !readOnly);
    nbLoeschen->setEnabled(filled && !readOnly);
    // The actions take over the state of the buttons, because shortcuts and the menu reach them
    // without going through a button.
    miNeu->setEnabled(nbNeu->isEnabled());
    miAendern->setEnabled(nbAendern->isEnabled());
    miVorbild->setEnabled(nbVorbild->isEnabled());
    miLoeschen->setEnabled(nbLoeschen->isEnabled());
}

void TfmValueFilterBrowser::FormShow()
{
    TFormBaseBrowse::FormShow();
    // Runs before the rows are built, because they store entry positions that are not refreshed
    // afterwards.
    valueFilter->AdjustForClass(classRef);
    UpdateLvFelderItems();
    SelectRow(0);
    lvFelder->setFocus();
    SetButtonState();
    if (readOnly) {
        edName->setReadOnly(true);
        edName->setEnabled(false);
    }
}

void TfmValueFilterBrowser::SetupDetailForm()
{
    auto* d = static_cast<TfmValueFilterDetail*>(fDetailForm.data());
    d->readOnly = readOnly;
    d->valueFilter = valueFilter;
    d->classRef = classRef;
    const TValidatorInfoItem* it = Focused();
    // Without a selected row the positions are 0. That suits a new range, as Load and Save use
    // them just for copying or changing.
    d->validatorListNr = it ? it->validatorListNr : 0;
    d->validatorNr = it ? it->validatorNr : 0;
    d->rangeNr = it ? it->rangeNr : 0;
}

int TfmValueFilterBrowser::ShowDetail(TDetailMode mode)
{
    const int result = TFormBaseBrowse::ShowDetail(mode);
    // Rows are rebuilt after OK alone; on cancel the list and its selection stay as they were.
    // Changing keeps the selection to Change, which knows the old row.
    if (result == mrOk) {
        UpdateLvFelderItems();
        if (mode != dmChange)
            SelectRow(lvFelder->topLevelItemCount() - 1);
    }
    lvFelder->setFocus();
    return result;
}

QPoint TfmValueFilterBrowser::GetDetailPosition()
{
    const QPoint client = mapToGlobal(QPoint(0, 0));
    int y = lvFelder->mapToGlobal(QPoint(0, 0)).y();
    if (QTreeWidgetItem* row = lvFelder->currentItem()) {
        // The row's rectangle is relative to the area below the header, so the header height is
        // added. A row at 40, 20 high, under a header of 25 puts the form 40 + 20 + 3 + 25 = 88
        // pixels below the top of the list.
        const QRect r = lvFelder->visualItemRect(row);
        y += r.top() + r.height() + 3 + lvFelder->header()->height();
    }
    // Integer division comes first: a width of 680 gives 2 * 226 = 452 pixels from the left edge.
    return QPoint(client.x() + 2 * (width() / 3), y);
}

void TfmValueFilterBrowser::Change()
{
    // The row number is taken before the form opens, because the rebuild after OK destroys the row
    // items and with them the current one.
    const int index = lvFelder->indexOfTopLevelItem(lvFelder->currentItem());
    ShowDetail(dmChange);
    SelectRow(index);
}

void TfmValueFilterBrowser::New()
{
    ShowDetail(dmNewAndGoBack);
    // The first range turns an empty filter into a filled one, which enables changing, copying and
    // deleting.
    SetButtonState();
}

void TfmValueFilterBrowser::Model()
{
    ShowDetail(dmModel);
    SetButtonState();
}

// Removes the range behind the current row and then whatever it leaves empty: first the validator,
// then the whole entry. A formula row takes its entry along at once.
void TfmValueFilterBrowser::Delete()
{
    const TValidatorInfoItem* it = Focused();
    if (!it)
        return;
    // Copied because the pointer leads into fItems, which the rebuild below clears.
    const TValidatorInfoItem item = *it;
    const int index = lvFelder->indexOfTopLevelItem(lvFelder->currentItem());
    TValidatorList* list = valueFilter->ValidatorList(item.validatorListNr);
    auto* rv = dynamic_cast<TRangeValidator*>(list->Get(item.validatorNr));
    // Determined before anything is deleted, since the positions in exprList shift once an entry
    // has gone.
    const bool formulaRow = dynamic_cast<TValueExprFilter*>(valueFilter)
        && (!valueFilter->exprList.value(2 * item.validatorListNr).isEmpty()
            || !valueFilter->exprList.value(2 * item.validatorListNr + 1).isEmpty());
    if (rv && item.rangeNr < rv->Count())
        rv->Delete(item.rangeNr);
    if (formulaRow || !rv || rv->Count() == 0) {
        list->Delete(item.validatorNr);
        if (formulaRow || list->Count() == 0) {
            valueFilter->DeleteEntry(item.validatorListNr);
            QStringList& e = valueFilter->exprList;
            const int at = 2 * item.validatorListNr;
            // Deleting an entry moves the later ones up by one, so its two texts must go too:
            // removing entry 1 erases positions 2 and 3, and the formulas of entry 2 move from 4
            // and 5 to 2 and 3. The limit covers a list that ends within the pair.
            if (at < e.size())
                e.erase(e.begin() + at, e.begin() + std::min<qsizetype>(at + 2, e.size()));
        }
    }
    UpdateLvFelderItems();
    // The same index now selects the row that followed the deleted one, or the new last row if
    // there was none.
    SelectRow(index);
    SetButtonState();
}
