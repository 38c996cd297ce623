#include "base/controls/MkCtrlsEdits.h"

#include "base/forms/FBase.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/CTypInfo.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGridLayout>

namespace {

// Integer accessors for ordinal values, the string form for others.
int32_t ValueInt(TValue* v)
{
    if (auto* o = dynamic_cast<TValueOrd*>(v))
        return o->GetAsLongint();
    bool ok = false;
    const int32_t n = v->GetAsString().trimmed().toInt(&ok);
    return ok ? n : 0;
}

void SetValueInt(TValue* v, int32_t n)
{
    if (auto* o = dynamic_cast<TValueOrd*>(v))
        o->SetAsLongint(n);
    else
        v->SetAsString(QString::number(n));
}

TDateTime ValueDateTime(TValue* v)
{
    if (auto* d = dynamic_cast<TValueDate*>(v))
        return d->GetAsDateTime();
    if (auto* t = dynamic_cast<TValueTime*>(v))
        return t->GetAsDateTime();
    if (auto* dt = dynamic_cast<TValueDateTime*>(v))
        return dt->GetAsDateTime();
    return NullDateTime;
}

void SetValueDateTime(TValue* v, TDateTime d)
{
    if (auto* dv = dynamic_cast<TValueDate*>(v))
        dv->SetAsDateTime(d);
    else if (auto* t = dynamic_cast<TValueTime*>(v))
        t->SetAsDateTime(d);
    else if (auto* dt = dynamic_cast<TValueDateTime*>(v))
        dt->SetAsDateTime(d);
}

// Keeps every character from 32 upward and CR and LF; drops other control characters.
QString WithoutControlChars(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() >= 32 || c == u'\r' || c == u'\n')
            out += c;
    }
    return out;
}

// Runs paste with `text` on the clipboard and puts the former clipboard text back.
template <class F>
void PasteVia(const QString& text, F paste)
{
    QClipboard* cb = QApplication::clipboard();
    const QString former = cb->text();
    cb->setText(text);
    paste();
    cb->setText(former);
}

// A control without its own menu hands the context menu to its parent.
bool ForwardContextMenu(QWidget* w, QContextMenuEvent* e)
{
    if (w->contextMenuPolicy() == Qt::CustomContextMenu || !w->parentWidget())
        return false;
    if (w->focusPolicy() != Qt::NoFocus && w->isEnabled())
        w->setFocus(Qt::MouseFocusReason);
    QContextMenuEvent forwarded(e->reason(), w->parentWidget()->mapFromGlobal(e->globalPos()), e->globalPos(), e->modifiers());
    QApplication::sendEvent(w->parentWidget(), &forwarded);
    return true;
}

bool IsLeavingReason(Qt::FocusReason r)
{
    return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
}

} // namespace

QString Through8Bit(const QString& text)
{
    return AnsiToStr(StrToAnsi(text));
}

// ---------------------------------------------------------------- common

void TMkDataControl::Loaded()
{
    if (data() && !data()->DataLink())
        data()->GetDataLink();
}

void TMkDataControl::LoadAll(QWidget* root)
{
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (TMkDataControl* c = Of(w))
            c->Loaded();
    }
}

void TMkDataControl::PostAfterExit(QWidget* control, TMkCompoData* data)
{
    QWidget* form = control->parentWidget();
    while (form && !qobject_cast<TFormBase*>(form))
        form = form->parentWidget();
    if (!form)
        form = control->window();
    if (form != control)
        PostPrivateMessage(form, PM_CONTROLEXIT, qintptr(control), qintptr(data ? data->DataLink() : nullptr));
}

QStringList EnumItemsOf(TMkCompoData* data)
{
    if (!data || !data->dataSource() || data->propName().isEmpty())
        return {};
    if (data->formatStr().isEmpty())
        data->SetFormatStr(BuildFormatEnumStr(data));
    if (!data->formatStr().isEmpty()) {
        QStringList items = data->formatStr().split(QLatin1Char('|'));
        if (!items.isEmpty() && items.last().isEmpty())
            items.removeLast();
        return items;
    }
    auto* prop = dynamic_cast<TMkDataLinkProp*>(data->DataLink());
    if (!prop || !prop->Chain() || prop->Chain()->GetEmpty())
        return {};
    PTypeInfo type = prop->Chain()->GetLastProp()->GetTypeInfo();
    if (!type || type->Kind != tkEnumeration)
        return {};
    return type->NameList.mid(0, int(type->MaxValue - type->MinValue + 1));
}

// ---------------------------------------------------------------- descriptors

TMkCDEdit::TMkCDEdit(TMkEdit* control) : TMkCompoData(control) { }

void TMkCDEdit::GetData()
{
    TMkCompoData::GetData();
    if (TValue* v = Value())
        static_cast<TMkEdit*>(Control())->SetText(v->GetAsString());
}

void TMkCDEdit::SetData()
{
    TMkCompoData::SetData();
    if (TValue* v = Value())
        v->SetAsString(static_cast<TMkEdit*>(Control())->text());
}

void TMkCDEdit::Clear()
{
    static_cast<TMkEdit*>(Control())->clear();
}

void TMkCDEdit::InitDefault()
{
    auto* e = static_cast<TMkEdit*>(Control());
    if (!e->defaultText.isEmpty())
        e->SetText(e->defaultText);
}

TMkCDOverEdit::TMkCDOverEdit(TMkOverEdit* control) : TMkCompoData(control) { }

void TMkCDOverEdit::GetData()
{
    TMkCompoData::GetData();
    auto* e = static_cast<TMkOverEdit*>(Control());
    if (TValue* v = Value()) {
        e->setText(v->GetAsString());
        e->RememberText();
    }
}

void TMkCDOverEdit::SetData()
{
    TMkCompoData::SetData();
    auto* e = static_cast<TMkOverEdit*>(Control());
    if (TValue* v = Value())
        v->SetAsString(e->autoIncrement() && e->text() == QLatin1String("AUTO") ? QString() : e->text());
}

void TMkCDOverEdit::Clear()
{
    static_cast<TMkOverEdit*>(Control())->clear();
}

void TMkCDOverEdit::InitDefault()
{
    auto* e = static_cast<TMkOverEdit*>(Control());
    if (!e->defaultText.isEmpty())
        e->setText(e->defaultText);
}

TMkCDNumericEdit::TMkCDNumericEdit(TMkNumericEdit* control) : TMkCompoData(control) { }

void TMkCDNumericEdit::GetData()
{
    TMkCompoData::GetData();
    auto* e = static_cast<TMkNumericEdit*>(Control());
    TValue* v = Value();
    if (!v)
        return;
    if (auto* c = dynamic_cast<TValueCurrency*>(v))
        e->SetAsCurrency(c->GetAsCurr());
    else if (auto* x = dynamic_cast<TValueExtended*>(v))
        e->SetAsExtended(x->GetAsExtended());
    else if (auto* f = dynamic_cast<TValueFloat*>(v))
        e->SetAsDouble(f->GetAsDouble());
    else if (auto* o = dynamic_cast<TValueOrd*>(v))
        e->SetAsLongint(o->GetAsLongint());
    e->RememberText();
}

void TMkCDNumericEdit::SetData()
{
    TMkCompoData::SetData();
    auto* e = static_cast<TMkNumericEdit*>(Control());
    TValue* v = Value();
    if (!v)
        return;
    if (auto* c = dynamic_cast<TValueCurrency*>(v))
        c->SetAsCurr(e->GetAsCurrency());
    else if (auto* x = dynamic_cast<TValueExtended*>(v))
        x->SetAsExtended(e->GetAsExtended());
    else if (auto* f = dynamic_cast<TValueFloat*>(v))
        f->SetAsDouble(e->GetAsDouble());
    else if (auto* o = dynamic_cast<TValueOrd*>(v))
        o->SetAsLongint(e->GetAsLongint());
}

void TMkCDNumericEdit::Clear()
{
    static_cast<TMkNumericEdit*>(Control())->SetAsExtended(0);
}

void TMkCDNumericEdit::InitDefault()
{
    auto* e = static_cast<TMkNumericEdit*>(Control());
    TValue* v = Value();
    // the value is still zero (its text may carry decimals: "0,00")
    bool zero = v && v->GetAsString() == QLatin1String("0");
    if (auto* f = dynamic_cast<TValueFloat*>(v))
        zero = zero || f->GetValue() == 0;
    else if (auto* o = dynamic_cast<TValueOrd*>(v))
        zero = zero || o->GetAsLongint() == 0;
    if (e->defaultValue != 0 && zero)
        e->SetAsExtended(e->defaultValue);
}

TMkCDDateEdit::TMkCDDateEdit(TCustomDateEdit* control, bool rememberText) : TMkCompoData(control), fRememberText(rememberText) { }

void TMkCDDateEdit::GetData()
{
    TMkCompoData::GetData();
    auto* e = static_cast<TCustomDateEdit*>(Control());
    if (TValue* v = Value()) {
        e->SetAsDateTime(ValueDateTime(v));
        if (auto* own = qobject_cast<TMkDateEdit*>(e); own && fRememberText)
            own->RememberText();
    }
}

void TMkCDDateEdit::SetData()
{
    TMkCompoData::SetData();
    if (TValue* v = Value())
        SetValueDateTime(v, static_cast<TCustomDateEdit*>(Control())->GetAsDateTime());
}

void TMkCDDateEdit::Clear()
{
    static_cast<TCustomDateEdit*>(Control())->SetAsDateTime(NullDateTime);
}

void TMkCDDateEdit::InitDefault()
{
    auto* e = static_cast<TCustomDateEdit*>(Control());
    TDateTime def = NullDateTime;
    if (auto* d = qobject_cast<TMkDateEdit*>(e))
        def = d->defaultDate;
    else if (auto* dx = qobject_cast<TMkDateEditEx*>(e))
        def = dx->defaultDate;
    if ((e->dateOptions() & DateOpt(doInitToday)) && def == NullDateTime)
        e->SetAsDateTime(CCtrlsToday());
    else if (def != NullDateTime)
        e->SetAsDateTime(def);
}

TMkCDDateEditEx::TMkCDDateEditEx(TMkDateEditEx* control) : TMkCDDateEdit(control, false) { }

TMkCDTimeEdit::TMkCDTimeEdit(TMkTimeEdit* control) : TMkCompoData(control) { }

void TMkCDTimeEdit::GetData()
{
    TMkCompoData::GetData();
    auto* e = static_cast<TMkTimeEdit*>(Control());
    if (TValue* v = Value()) {
        e->SetAsDateTime(ValueDateTime(v));
        e->RememberText();
    }
}

void TMkCDTimeEdit::SetData()
{
    TMkCompoData::SetData();
    if (TValue* v = Value())
        SetValueDateTime(v, static_cast<TMkTimeEdit*>(Control())->GetAsDateTime());
}

void TMkCDTimeEdit::Clear()
{
    static_cast<TMkTimeEdit*>(Control())->SetAsDateTime(NullDateTime);
}

void TMkCDTimeEdit::InitDefault()
{
    auto* e = static_cast<TMkTimeEdit*>(Control());
    if ((e->timeOptions() & TimeOpt(toInitNow)) && e->defaultTime == NullDateTime)
        e->SetAsDateTime(CCtrlsNow());
    else if (e->defaultTime != NullDateTime)
        e->SetAsDateTime(e->defaultTime);
}

TMkCDMemo::TMkCDMemo(TMkMemo* control) : TMkCompoData(control) { }

void TMkCDMemo::GetData()
{
    TMkCompoData::GetData();
    if (TValue* v = Value())
        static_cast<TMkMemo*>(Control())->setPlainText(v->GetAsString());
}

void TMkCDMemo::SetData()
{
    TMkCompoData::SetData();
    if (TValue* v = Value())
        v->SetAsString(static_cast<TMkMemo*>(Control())->toPlainText());
}

void TMkCDMemo::Clear()
{
    static_cast<TMkMemo*>(Control())->clear();
}

void TMkCDMemo::InitDefault()
{
    auto* m = static_cast<TMkMemo*>(Control());
    if (!m->defaultLines.isEmpty())
        m->setPlainText(m->defaultLines.join(QLatin1Char('\n')));
}

TMkCDLabel::TMkCDLabel(TMkLabel* control) : TMkCompoData(control) { }

void TMkCDLabel::GetData()
{
    TMkCompoData::GetData();
    if (TValue* v = Value())
        static_cast<TMkLabel*>(Control())->setText(v->GetAsString());
}

void TMkCDLabel::Clear()
{
    static_cast<TMkLabel*>(Control())->clear();
}

TMkCDCheckBox::TMkCDCheckBox(TMkCheckBox* control) : TMkCompoData(control) { }

void TMkCDCheckBox::GetData()
{
    TMkCompoData::GetData();
    if (TValue* v = Value())
        static_cast<TMkCheckBox*>(Control())->setChecked(ValueInt(v) != 0);
}

void TMkCDCheckBox::SetData()
{
    TMkCompoData::SetData();
    auto* box = static_cast<TMkCheckBox*>(Control());
    TValue* v = Value();
    if (v && box->checkState() != Qt::PartiallyChecked)
        SetValueInt(v, box->isChecked() ? 1 : 0);
}

void TMkCDCheckBox::Clear()
{
    static_cast<TMkCheckBox*>(Control())->setChecked(false);
}

void TMkCDCheckBox::InitDefault()
{
    auto* box = static_cast<TMkCheckBox*>(Control());
    if (box->defaultChecked)
        box->setChecked(true);
}

TMkCDRadioButton::TMkCDRadioButton(TMkRadioButton* control) : TMkCompoData(control) { }

namespace {
// Radio buttons of one parent are exclusive; unchecking one needs the exclusivity lifted.
void SetRadioChecked(QRadioButton* b, bool checked)
{
    if (checked || !b->isChecked()) {
        b->setChecked(checked);
        return;
    }
    b->setAutoExclusive(false);
    b->setChecked(false);
    b->setAutoExclusive(true);
}
} // namespace

void TMkCDRadioButton::GetData()
{
    TMkCompoData::GetData();
    auto* b = static_cast<TMkRadioButton*>(Control());
    if (TValue* v = Value())
        SetRadioChecked(b, ValueInt(v) == b->checkedAt);
}

void TMkCDRadioButton::SetData()
{
    TMkCompoData::SetData();
    auto* b = static_cast<TMkRadioButton*>(Control());
    TValue* v = Value();
    if (v && b->isChecked())
        SetValueInt(v, b->checkedAt);
}

void TMkCDRadioButton::Clear()
{
    SetRadioChecked(static_cast<TMkRadioButton*>(Control()), false);
}

void TMkCDRadioButton::InitDefault()
{
    auto* b = static_cast<TMkRadioButton*>(Control());
    if (b->defaultChecked)
        b->setChecked(true);
}

TMkCDRadioGroup::TMkCDRadioGroup(TMkRadioGroup* control) : TMkCompoData(control) { }

void TMkCDRadioGroup::GetData()
{
    TMkCompoData::GetData();
    if (TValue* v = Value())
        static_cast<TMkRadioGroup*>(Control())->SetItemIndex(ValueInt(v));
}

void TMkCDRadioGroup::SetData()
{
    TMkCompoData::SetData();
    if (TValue* v = Value())
        SetValueInt(v, static_cast<TMkRadioGroup*>(Control())->ItemIndex());
}

void TMkCDRadioGroup::Clear()
{
    static_cast<TMkRadioGroup*>(Control())->SetItemIndex(-1);
}

void TMkCDRadioGroup::InitDefault()
{
    auto* g = static_cast<TMkRadioGroup*>(Control());
    if (g->defaultItemIndex != -1)
        g->SetItemIndex(g->defaultItemIndex);
}

TMkCDGroupBox::TMkCDGroupBox(TMkGroupBox* control) : TMkCompoData(control) { }

// ---------------------------------------------------------------- TMkEdit

TMkEdit::TMkEdit(QWidget* parent) : QLineEdit(parent)
{
    fData = std::make_unique<TMkCDEdit>(this);
}


void TMkEdit::Loaded()
{
    TMkDataControl::Loaded();
    if (fData->DataLink())
        inhibitUnicode = !fData->DataLink()->IsUnicode();
}

void TMkEdit::SetText(const QString& text)
{
    setText(inhibitUnicode ? Through8Bit(text) : text);
}

void TMkEdit::WmPaste()
{
    const QString clip = QApplication::clipboard()->text();
    QString copy = WithoutControlChars(clip);
    if (inhibitUnicode)
        copy = Through8Bit(copy);
    if (copy != clip)
        PasteVia(copy, [this] { paste(); });
    else
        paste();
}

void TMkEdit::keyPressEvent(QKeyEvent* e)
{
    if (e == QKeySequence::Paste) {
        if (!isReadOnly())
            WmPaste();
        return;
    }
    if (inhibitUnicode && !e->text().isEmpty() && e->text().at(0).unicode() >= 32) {
        const QString through = Through8Bit(e->text());
        if (through != e->text()) {
            QKeyEvent replaced(e->type(), e->key(), e->modifiers(), through, e->isAutoRepeat(), ushort(e->count()));
            QLineEdit::keyPressEvent(&replaced);
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

void TMkEdit::contextMenuEvent(QContextMenuEvent* e)
{
    if (!ForwardContextMenu(this, e))
        QLineEdit::contextMenuEvent(e);
}

// ---------------------------------------------------------------- over, numeric, date, time edits

TMkOverEdit::TMkOverEdit(QWidget* parent) : TCustomOverEdit(parent)
{
    fData = std::make_unique<TMkCDOverEdit>(this);
}


void TMkOverEdit::Loaded()
{
    TMkDataControl::Loaded();
    if (fData->DataLink())
        SetInhibitUnicode(!fData->DataLink()->IsUnicode());
    if (fAutoIncrement)
        defaultText = QStringLiteral("AUTO");
}

void TMkOverEdit::DoExit()
{
    TCustomOverEdit::DoExit();
    PostAfterExit(this, fData.get());
}

TMkNumericEdit::TMkNumericEdit(QWidget* parent) : TCustomNumericEdit(parent)
{
    fData = std::make_unique<TMkCDNumericEdit>(this);
}


void TMkNumericEdit::DoExit()
{
    TCustomNumericEdit::DoExit();
    PostAfterExit(this, fData.get());
}

TMkDateEdit::TMkDateEdit(QWidget* parent) : TCustomDateEdit(parent)
{
    fData = std::make_unique<TMkCDDateEdit>(this);
}


void TMkDateEdit::DoExit()
{
    TCustomDateEdit::DoExit();
    PostAfterExit(this, fData.get());
}

TMkDateEditEx::TMkDateEditEx(QWidget* parent) : TCustomDateEditEx(parent)
{
    fData = std::make_unique<TMkCDDateEditEx>(this);
}


void TMkDateEditEx::DoExit()
{
    TCustomDateEditEx::DoExit();
    PostAfterExit(this, fData.get());
}

TMkTimeEdit::TMkTimeEdit(QWidget* parent) : TCustomTimeEdit(parent)
{
    fData = std::make_unique<TMkCDTimeEdit>(this);
}


void TMkTimeEdit::DoExit()
{
    TCustomTimeEdit::DoExit();
    PostAfterExit(this, fData.get());
}

// ---------------------------------------------------------------- memo

TMkMemo::TMkMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    fData = std::make_unique<TMkCDMemo>(this);
}


void TMkMemo::Loaded()
{
    TMkDataControl::Loaded();
    if (fData->DataLink())
        inhibitUnicode = !fData->DataLink()->IsUnicode();
}

void TMkMemo::keyPressEvent(QKeyEvent* e)
{
    if (inhibitUnicode && !e->text().isEmpty() && e->text().at(0).unicode() >= 32) {
        const QString through = Through8Bit(e->text());
        if (through != e->text()) {
            QKeyEvent replaced(e->type(), e->key(), e->modifiers(), through, e->isAutoRepeat(), ushort(e->count()));
            QPlainTextEdit::keyPressEvent(&replaced);
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(e);
}

void TMkMemo::insertFromMimeData(const QMimeData* source)
{
    if (!inhibitUnicode || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QMimeData converted;
    converted.setText(Through8Bit(source->text()));
    QPlainTextEdit::insertFromMimeData(&converted);
}

void TMkMemo::contextMenuEvent(QContextMenuEvent* e)
{
    if (!ForwardContextMenu(this, e))
        QPlainTextEdit::contextMenuEvent(e);
}

void TMkMemo::focusOutEvent(QFocusEvent* e)
{
    QPlainTextEdit::focusOutEvent(e);
    if (IsLeavingReason(e->reason()))
        PostAfterExit(this, fData.get());
}

// ---------------------------------------------------------------- label, check box, radio

TMkLabel::TMkLabel(QWidget* parent) : QLabel(parent)
{
    fData = std::make_unique<TMkCDLabel>(this);
}


TMkCheckBox::TMkCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent)
{
    fData = std::make_unique<TMkCDCheckBox>(this);
}


void TMkCheckBox::focusOutEvent(QFocusEvent* e)
{
    QCheckBox::focusOutEvent(e);
    if (IsLeavingReason(e->reason()))
        PostAfterExit(this, fData.get());
}

TMkRadioButton::TMkRadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent)
{
    fData = std::make_unique<TMkCDRadioButton>(this);
}


void TMkRadioButton::focusOutEvent(QFocusEvent* e)
{
    QRadioButton::focusOutEvent(e);
    if (IsLeavingReason(e->reason()))
        PostAfterExit(this, fData.get());
}

void TMkRadioButton::resizeEvent(QResizeEvent* e)
{
    QRadioButton::resizeEvent(e);
    // a designer binds every unbound button of a bound group box to the box's field
    auto* box = qobject_cast<TMkGroupBox*>(parentWidget());
    if (!box || !ComponentDesigning(this) || !fData->fieldName().isEmpty() || !fData->propName().isEmpty())
        return;
    TMkCompoData* from = box->Data();
    if (!from->dataSource())
        return;
    fData->SetDataSource(from->dataSource());
    if (!from->fieldName().isEmpty())
        fData->SetFieldName(from->fieldName());
    else
        fData->SetPropName(from->propName());
}

// ---------------------------------------------------------------- radio group, group box

TMkRadioGroup::TMkRadioGroup(const QString& title, QWidget* parent) : QGroupBox(title, parent)
{
    fData = std::make_unique<TMkCDRadioGroup>(this);
    fGroup = new QButtonGroup(this);
    fGroup->setExclusive(true);
    fGrid = new QGridLayout(this);
}


void TMkRadioGroup::SetItems(const QStringList& items)
{
    fItems = items;
    Rebuild();
}

void TMkRadioGroup::SetColumns(int value)
{
    fColumns = std::max(1, value);
    Rebuild();
}

void TMkRadioGroup::Rebuild()
{
    const int keep = ItemIndex();
    for (QAbstractButton* b : fGroup->buttons()) {
        fGroup->removeButton(b);
        delete b;
    }
    const int rows = (int(fItems.size()) + fColumns - 1) / fColumns;
    for (int i = 0; i < fItems.size(); ++i) {
        auto* b = new QRadioButton(fItems.at(i), this);
        b->setObjectName(objectName() + QString::number(i));
        b->installEventFilter(this);
        fGroup->addButton(b, i);
        fGrid->addWidget(b, rows ? i % rows : 0, rows ? i / rows : 0);
    }
    SetItemIndex(keep < fItems.size() ? keep : -1);
}

int TMkRadioGroup::ItemIndex() const
{
    return fGroup->checkedId();
}

void TMkRadioGroup::SetItemIndex(int index)
{
    if (index >= 0 && index < fItems.size()) {
        fGroup->button(index)->setChecked(true);
        return;
    }
    if (QAbstractButton* b = fGroup->checkedButton()) {
        fGroup->setExclusive(false);
        b->setChecked(false);
        fGroup->setExclusive(true);
    }
}

QRadioButton* TMkRadioGroup::Button(int index) const
{
    return qobject_cast<QRadioButton*>(fGroup->button(index));
}

void TMkRadioGroup::resizeEvent(QResizeEvent* e)
{
    QGroupBox::resizeEvent(e);
    // a designer fills the items from the bound enumeration
    if (fItems.isEmpty() && ComponentDesigning(this) && fData->dataSource() && !fData->propName().isEmpty()) {
        const QStringList items = EnumItemsOf(fData.get());
        if (!items.isEmpty())
            SetItems(items);
    }
}

bool TMkRadioGroup::eventFilter(QObject* watched, QEvent* e)
{
    // leaving the group (not moving between its buttons) posts the after-exit message
    if (e->type() == QEvent::FocusOut && fGroup->buttons().contains(qobject_cast<QAbstractButton*>(watched))) {
        auto* fe = static_cast<QFocusEvent*>(e);
        QWidget* next = QApplication::focusWidget();
        if (IsLeavingReason(fe->reason()) && !(next && isAncestorOf(next)))
            PostAfterExit(this, fData.get());
    }
    return QGroupBox::eventFilter(watched, e);
}

TMkGroupBox::TMkGroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent)
{
    fData = std::make_unique<TMkCDGroupBox>(this);
}

