#include "plugins/env/forms/FPluginConfigD.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

TfmPluginConfigD::TfmPluginConfigD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmPluginConfigD"));
    SetCaption(QStringLiteral("Erweiterungsmodule konfigurieren"));
    lvModules = new QTreeWidget(this);
    lvModules->setObjectName(QStringLiteral("lvModules"));
    lvModules->setHeaderLabels({ QStringLiteral("Moduldatei") });
    lvModules->setRootIsDecorated(false);
    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    btnAdd = button("btnAdd", QStringLiteral("Hinzufügen..."));
    btnRemove = button("btnRemove", QStringLiteral("Entfernen..."));
    btnUp = button("btnUp", QStringLiteral("Nach oben"));
    btnDown = button("btnDown", QStringLiteral("Nach unten"));
    btnOk = button("btnOk", QStringLiteral("Speichern"));
    btnCancel = button("btnCancel", QStringLiteral("Abbrechen"));

    auto* side = new QVBoxLayout;
    for (QPushButton* b : { btnAdd, btnRemove, btnUp, btnDown })
        side->addWidget(b);
    side->addStretch();
    side->addWidget(btnOk);
    side->addWidget(btnCancel);
    auto* main = new QHBoxLayout(this);
    main->addWidget(lvModules, 1);
    main->addLayout(side);

    const auto command = [this](const char* name, const QString& caption, const QKeySequence& key, auto handler) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        ConnectGuarded(a, &QAction::triggered, handler);
    };
    command("acAdd", btnAdd->text(), QKeySequence(Qt::Key_Insert), [this] { addFiles(); });
    command("acRemove", btnRemove->text(), QKeySequence(Qt::Key_Delete), [this] { removeRow(); });
    command("acUp", btnUp->text(), QKeySequence(Qt::CTRL | Qt::Key_Up), [this] { move(true); });
    command("acDown", btnDown->text(), QKeySequence(Qt::CTRL | Qt::Key_Down), [this] { move(false); });
    command("acSave", btnOk->text(), QKeySequence(Qt::Key_F12), [this] { DoOk(); });
    command("acCancel", btnCancel->text(), QKeySequence(Qt::Key_Escape), [this] { DoCancel(); });
    command("acClose", QStringLiteral("Schließen"), QKeySequence(Qt::ALT | Qt::Key_F4), [this] { DoCancel(); });

    ConnectGuarded(btnAdd, &QPushButton::clicked, [this] { addFiles(); });
    ConnectGuarded(btnRemove, &QPushButton::clicked, [this] { removeRow(); });
    ConnectGuarded(btnUp, &QPushButton::clicked, [this] { move(true); });
    ConnectGuarded(btnDown, &QPushButton::clicked, [this] { move(false); });
    ConnectGuarded(btnOk, &QPushButton::clicked, [this] { DoOk(); });
    ConnectGuarded(btnCancel, &QPushButton::clicked, [this] { DoCancel(); });
    connect(lvModules, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        TApplication::Instance().Guard(this, [&] { itemToggled(item); });
    });
    connect(lvModules, &QTreeWidget::currentItemChanged, this, [this] { updateButtons(); });
}

TfmPluginConfigD::~TfmPluginConfigD() = default;

bool TfmPluginConfigD::ShowPluginConfig(TPluginConfig& cfg)
{
    QPointer<TfmPluginConfigD> form = CreateForm<TfmPluginConfigD>();
    form->m_cfg = &cfg;
    const int result = form->ShowData(dmChange);
    delete form.data();
    return result == mrOk;
}

void TfmPluginConfigD::Load()
{
    m_edit = std::make_unique<TPluginConfigEdit>(*m_cfg);
    fillRows(m_edit->Rows().empty() ? -1 : 0);
    lvModules->setFocus();
}

void TfmPluginConfigD::Save()
{
    m_edit->Save();
}

void TfmPluginConfigD::fillRows(int select)
{
    m_filling = true;
    lvModules->clear();
    for (const auto& r : m_edit->Rows()) {
        auto* item = new QTreeWidgetItem(lvModules, { r.name });
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, r.checked ? Qt::Checked : Qt::Unchecked);
    }
    if (select >= 0 && select < lvModules->topLevelItemCount())
        lvModules->setCurrentItem(lvModules->topLevelItem(select));
    m_filling = false;
    updateButtons();
}

int TfmPluginConfigD::selectedRow() const
{
    QTreeWidgetItem* cur = lvModules->currentItem();
    return cur ? lvModules->indexOfTopLevelItem(cur) : -1;
}

void TfmPluginConfigD::updateButtons()
{
    const int row = selectedRow();
    btnRemove->setEnabled(row >= 0);
    btnUp->setEnabled(m_edit && m_edit->CanMoveUp(row));
    btnDown->setEnabled(m_edit && m_edit->CanMoveDown(row));
}

bool TfmPluginConfigD::mayLetGo(int row)
{
    QString message;
    switch (m_edit->CheckSwitchOff(row, message)) {
    case TPluginConfigEdit::soAllowed:
        return true;
    case TPluginConfigEdit::soRefused:
        UiServices().MessageDlg(message, mtWarning, mbOKOnly, 0);
        return false;
    case TPluginConfigEdit::soAskCritical:
        return UiServices().MessageDlg(message, mtConfirmation, mbYesNo, 0) == mrYes;
    }
    return false;
}

void TfmPluginConfigD::itemToggled(QTreeWidgetItem* item)
{
    if (m_filling)
        return;
    const int row = lvModules->indexOfTopLevelItem(item);
    const bool checked = item->checkState(0) == Qt::Checked;
    if (checked == m_edit->Rows().at(size_t(row)).checked)
        return;
    if (!checked && !mayLetGo(row)) {
        fillRows(row);  // the row stays as it was
        return;
    }
    m_edit->SetChecked(row, checked);
}

void TfmPluginConfigD::addFiles()
{
    TFileDialogRequest request;
    request.title = QStringLiteral("Veltara Erweiterungsmodul auswählen");
    request.filter = QStringLiteral("Veltara Erweiterungsmodule|*.wpl;*.bpl;*.dll;*.so|Alle Dateien|*.*");
    request.initialDir = QCoreApplication::applicationDirPath();
    if (!UiServices().FileDialog(request) || request.fileName.isEmpty())
        return;
    fillRows(m_edit->AddFile(request.fileName));
}

void TfmPluginConfigD::removeRow()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    if (m_edit->Rows().at(size_t(row)).checked) {
        QString message;
        if (m_edit->CheckSwitchOff(row, message) == TPluginConfigEdit::soRefused) {
            UiServices().MessageDlg(message, mtWarning, mbOKOnly, 0);
            return;
        }
    }
    m_edit->RemoveRow(row);
    fillRows(std::min(row, int(m_edit->Rows().size()) - 1));
}

void TfmPluginConfigD::move(bool up)
{
    const int row = selectedRow();
    if (up ? !m_edit->CanMoveUp(row) : !m_edit->CanMoveDown(row))
        return;
    fillRows(up ? m_edit->MoveUp(row) : m_edit->MoveDown(row));
}
