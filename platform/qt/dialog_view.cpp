/*
 * Builds the window of one dialog from its template and keeps its widgets in step with the model.
 * The constructor creates the window, menu bar, client area and controls, and records the controls
 * in maps that later lookups use. User input travels one way, as QMsg values posted to the
 * backend; the sync methods carry the model's state the other way. The click, edit and list
 * handlers ignore signals while the backend is syncing, so that values written from the model
 * don't come back as input. Positions start in dialog units and become pixels through base_, which
 * depends on the dialog font.
 */
#include "platform/qt/dialog_view.h"

#include "os/cp1252.h"
#include "platform/qt/canvas_widget.h"
#include "platform/placement.h"
#include "platform/qt/qt_backend.h"
#include "resources/ids.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace pf {

namespace {

// The x (client pixels, exclusive) up to which the text of control i may
// run on: the nearest control to its right on the same rows, the right line
// of a frame that holds it, or the dialog's edge, less a gap of two pixels.
int free_right(const res::Dialog& d, std::size_t i, res::Base b) {
    const res::Control& c = d.controls[i];
    const res::Rect r = res::to_pixels(b, c.x, c.y, c.w, c.h);
    const int right = r.x + r.w;
    // Starts from the dialog's right edge in client pixels; the loop can only bring this bound
    // further in.
    int bound = res::to_pixels(b, 0, 0, d.w, 0).w;
    for (std::size_t j = 0; j < d.controls.size(); ++j) {
        if (j == i) continue;
        const res::Control& o = d.controls[j];
        const res::Rect q = res::to_pixels(b, o.x, o.y, o.w, o.h);
        if (q.y >= r.y + r.h || q.y + q.h <= r.y) continue; // not on the same rows
        const bool frame = o.kind == res::Kind::Frame || o.kind == res::Kind::GroupBox;
        // A frame that encloses the control on all four sides limits the text at its right line,
        // while a frame that merely stands beside it counts like any other control.
        const bool holds = frame && q.x <= r.x && q.x + q.w >= right && q.y <= r.y && q.y + q.h >= r.y + r.h;
        if (!holds && q.x + q.w <= r.x) continue; // to its left
        // The inner max keeps an overlapping neighbour from pulling the bound inside the control
        // itself.
        bound = std::min(bound, std::max(holds ? q.x + q.w - 1 : q.x, right));
    }
    // With the control ending at 50 and a neighbour starting at 80 the text may run to 78. With a
    // neighbour at 51 the gap would give 49, so the control's own edge, 50, is returned and
    // nothing runs on.
    return std::max(right, bound - 2);
}

} // namespace

// ---- DialogView ------------------------------------------------------------

DialogView::DialogView(QtBackend* backend, Win dlg, QWidget* owner)
    : backend_(backend), dlg_(dlg), tmpl_(template_of(dlg)) {
    // The font must come first: base_ is computed from it, and every pixel position below is
    // computed from base_.
    font_ = dialog_font(*tmpl_);
    base_ = base_units(font_);

    const unsigned st = tmpl_->style;
    // CustomizeWindowHint switches off Qt's default title bar parts, so that the style bits tested
    // below decide which ones appear.
    Qt::WindowFlags flags = (owner ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint;
    if (st & res::kCaption) flags |= Qt::WindowTitleHint;
    if (st & res::kSysMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (st & res::kMinMax) flags |= Qt::WindowMinMaxButtonsHint;
    // No Qt parent: the model decides when each dialog goes, owners included.
    window_ = new DialogWindow(backend_, dlg_, nullptr, flags);
    if (owner) {
        // windowHandle() is null until the native window exists, and winId() creates it. The
        // transient parent ties the dialog to its owner for the window system without giving the
        // owner Qt ownership.
        window_->winId();
        owner->winId();
        if (owner->windowHandle()) window_->windowHandle()->setTransientParent(owner->windowHandle());
    }
    window_->setFont(font_);
    // Closing must leave the window alive, as the destructor is what deletes it.
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    const QPixmap ic = icon_pixmap(1);
    if (!ic.isNull()) window_->setWindowIcon(QIcon(ic));

    auto* layout = new QVBoxLayout(window_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (tmpl_->menu != 0) {
        menu_bar_ = new QMenuBar(window_);
        layout->setMenuBar(menu_bar_);
        build_menu(tmpl_->menu);
    }
    client_ = new ClientArea(backend_, dlg_, base_, window_);
    // With an ignored policy the client area takes whatever room the window gives it and its size
    // hint has no say.
    client_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    layout->addWidget(client_);

    for (Win ctl : children(dlg_)) {
        const res::Control* c = control_template(ctl);
        // A child without a template gets no widget, so widget() returns null for it and the sync
        // methods pass it by.
        if (!c) continue;
        QWidget* w = make_control(ctl, *c);
        // The two maps are kept as inverses: one finds the widget to update for a control, the
        // other finds the control behind a widget.
        widgets_[ctl] = w;
        controls_[w] = ctl;
    }
    lay_out();
    client_->resized = [this] { lay_out(); };
    // Texts may run on into the empty space to the right of their controls.
    const std::vector<Win> kids = children(dlg_);
    // Children and template controls are paired by index, which relies on both being in the same
    // order. The loop stops at the end of the shorter list.
    for (std::size_t i = 0; i < kids.size() && i < tmpl_->controls.size(); ++i) {
        const res::Kind k = tmpl_->controls[i].kind;
        if (k == res::Kind::Label || k == res::Kind::Check || k == res::Kind::Radio)
            if (QWidget* w = widget(kids[i])) client_->allow_overflow(w, free_right(*tmpl_, i, base_));
    }
    // Frames lie beneath the controls they enclose.
    for (auto& [ctl, w] : widgets_) {
        const res::Control* c = control_template(ctl);
        // Siblings stack in the order they were created, so a frame made after its contents would
        // otherwise cover them.
        if (c && (c->kind == res::Kind::GroupBox || c->kind == res::Kind::Frame)) w->lower();
    }

    const res::Rect size = res::to_pixels(base_, 0, 0, tmpl_->w, tmpl_->h);
    // The menu bar takes its height from the window, so it is added to the template's height to
    // leave the client area its full size.
    const int bar = menu_bar_ ? menu_bar_->sizeHint().height() : 0;
    // Never smaller than the template, nor larger than the screen.
    const QSize want = QSize(size.w, size.h + bar).boundedTo(screen_room(owner));
    if (st & res::kSizing) {
        window_->setMinimumSize(want);
        window_->resize(want);
    } else {
        window_->setFixedSize(want);
    }
    place(owner);
    // Comes last because it goes through the widget, menu and list maps filled above.
    sync_all();
}

// The menu bar, client area and controls are Qt descendants of the window and are deleted with it.
DialogView::~DialogView() { delete window_.data(); }

void DialogView::place(QWidget* owner) {
    QPoint origin(0, 0);
    if (owner) {
        // A dialog's position counts from its owner's client area.
        QWidget* area = owner;
        // An owner that is a dialog window has its client area below any menu bar, so that area's
        // corner is the origin. For other owners the widget itself is used.
        if (auto* dw = qobject_cast<DialogWindow*>(owner)) {
            if (auto* ca = dw->findChild<ClientArea*>(QString(), Qt::FindDirectChildrenOnly)) area = ca;
        }
        origin = area->mapToGlobal(QPoint(0, 0));
    }
    // Only the position is wanted here, hence the zero size. Without an owner it counts from the
    // screen origin.
    const res::Rect r = res::to_pixels(base_, tmpl_->x, tmpl_->y, 0, 0);
    window_->move(origin + QPoint(r.x, r.y));
}

void DialogView::lay_out() {
    const res::Rect size = res::to_pixels(base_, 0, 0, tmpl_->w, tmpl_->h);
    // dx and dy are the room beyond the template's size. They stop at zero, so a smaller client
    // area leaves the controls at their template places instead of squeezing them.
    const int dx = std::max(0, client_->width() - size.w);
    const int dy = std::max(0, client_->height() - size.h);
    const QPixmap ic = icon_pixmap(1);
    for (auto& [ctl, w] : widgets_) {
        const res::Control* c = control_template(ctl);
        if (!c) continue;
        res::Rect r = res::to_pixels(base_, c->x, c->y, c->w, c->h);
        if (c->kind == res::Kind::Icon && !ic.isNull()) {
            r.w = ic.width(); // an icon control takes the icon's size
            r.h = ic.height();
        }
        for (const res::Grow& g : tmpl_->grow) {
            if (g.id != c->id) continue;
            // The grow values are percentages of the extra room. With dx = 50, g.x = 100 moves a
            // control right by 50 pixels, and g.w = 50 widens it by 25. Each layout starts again
            // from the template, so rounding doesn't add up over repeated resizes.
            r.x += dx * g.x / 100;
            r.w += dx * g.w / 100;
            r.y += dy * g.y / 100;
            r.h += dy * g.h / 100;
        }
        if (w->geometry() != QRect(r.x, r.y, r.w, r.h)) w->setGeometry(r.x, r.y, r.w, r.h);
    }
}

void DialogView::build_menu(int number) {
    QMenuBar* right_bar = nullptr;
    QMenu* current = nullptr;
    QMenu* sub = nullptr;
    // The items form a flat list in which level gives the nesting: current is the latest menu on a
    // bar, and sub the latest submenu inside it.
    for (const res::MenuItem& it : res::menu(number)) {
        if (it.level == 0) {
            QMenuBar* bar = menu_bar_;
            if (it.right) {
                // Menus at the right end of the bar sit in a bar of their own in its corner.
                if (!right_bar) {
                    right_bar = new QMenuBar(menu_bar_);
                    menu_bar_->setCornerWidget(right_bar, Qt::TopRightCorner);
                }
                bar = right_bar;
            }
            current = bar->addMenu(qtext(it.text ? it.text : ""));
            sub = nullptr;
            if (it.submenu) submenus_[it.command] = current; // the program fills it
            continue;
        }
        // A level 1 item ends the open submenu. A level 2 item that follows a plain level 1 item
        // therefore has no menu to go into and is skipped.
        QMenu* into = it.level == 2 ? sub : current;
        if (it.level == 1) sub = nullptr;
        if (!into) continue;
        if (!it.text) {
            into->addSeparator();
            continue;
        }
        if (it.submenu) {
            sub = into->addMenu(qtext(it.text));
            submenus_[it.command] = sub;
            // The submenu's own entry is registered like a command, so sync_menu_item() can set
            // its text and enabled state from the model.
            actions_[it.command] = sub->menuAction();
            sync_menu_item(it.command);
            continue;
        }
        QAction* a = add_menu_action(into, nullptr, it.command, qtext(it.text));
        if (it.shortcut) {
            QList<QKeySequence> keys;
            // Alternatives are separated by a semicolon and a blank: "Ctrl+C; Ctrl+Ins" gives two
            // key sequences for one action.
            for (const QString& k : QString::fromLatin1(it.shortcut).split(QStringLiteral("; ")))
                keys << QKeySequence(k);
            a->setShortcuts(keys);
            // The keys are stored twice: is_shortcut() searches the plain list, and
            // shortcut_command() needs the command that goes with each key.
            shortcuts_ << keys;
            for (const QKeySequence& k : keys) shortcut_commands_.push_back({k, it.command});
        }
        if (it.checkable) {
            a->setCheckable(true);
            // Listed here so that sync_menu_checks() refreshes its mark.
            checkable_[it.command] = a;
        }
    }
}

namespace {

// Edit, Cut / Copy / Paste chosen while an edit box of `window` has the
// focus work on the box's text, as its keys do; true when one did.
bool edit_box_took(QWidget* window, int command) {
    if (command != ids::kCmdCut && command != ids::kCmdCopy && command != ids::kCmdPaste) return false;
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // An edit box in another window is left alone, and the command then goes to this dialog's
    // model.
    if (!edit || edit->window() != window) return false;
    if (command == ids::kCmdCopy) edit->copy();
    // A read-only box still counts as having taken Cut or Paste, so that neither reaches the model
    // while the focus is in the box. Copy has already been done by now.
    if (edit->isReadOnly()) return true;
    if (command == ids::kCmdCut) edit->cut();
    if (command == ids::kCmdPaste) edit->paste();
    return true;
}

} // namespace

QAction* DialogView::add_menu_action(QMenu* into, QAction* before, int command, const QString& text) {
    auto* a = new QAction(text, into);
    // A null before appends the action at the end of the menu, which is how build_menu() uses it.
    into->insertAction(before, a);
    actions_[command] = a;
    // Needs the actions_ entry made just above, through which it finds the action and gives it the
    // model's text and enabled state.
    sync_menu_item(command);
    // Qt flips a checkable action before it emits triggered, so the handler first puts the model's
    // state back. An edit box with the focus is then offered the command, and the message is
    // posted only if the box doesn't take it.
    QObject::connect(a, &QAction::triggered, window_, [this, command, a] {
        // A check mark is the model's to set: the command decides.
        if (a->isCheckable()) a->setChecked(menu_item_checked(dlg_, command));
        if (edit_box_took(window_, command)) return;
        QMsg m;
        m.kind = QKind::Command;
        m.target = dlg_;
        m.id = command;
        m.code = 0;
        backend_->post(std::move(m));
    });
    return a;
}

void DialogView::sync_menu_entries(int submenu) {
    auto found = submenus_.find(submenu);
    if (found == submenus_.end()) return;
    QMenu* sub = found->second;
    // The entries added by the last call, including the separator line; the template's own items
    // are not in here.
    std::vector<QAction*>& own = own_actions_[submenu];
    // Both maps must lose an action before it is deleted, or a later sync would use a dangling
    // pointer. They are searched by pointer because a command number may by now belong to another
    // action.
    for (QAction* a : own) {
        for (auto it = actions_.begin(); it != actions_.end();)
            it = it->second == a ? actions_.erase(it) : std::next(it);
        for (auto it = checkable_.begin(); it != checkable_.end();)
            it = it->second == a ? checkable_.erase(it) : std::next(it);
        sub->removeAction(a);
        delete a;
    }
    own.clear();
    // Above the template's items, with a line between.
    QAction* first = sub->actions().value(0, nullptr);
    const std::vector<MenuEntry> entries = menu_entries(dlg_, submenu);
    for (const MenuEntry& e : entries) {
        QAction* a = add_menu_action(sub, first, e.command, qtext(e.text));
        if (e.checkable) {
            a->setCheckable(true);
            // setChecked() doesn't emit triggered, so setting the mark here posts no command.
            a->setChecked(menu_item_checked(dlg_, e.command));
            checkable_[e.command] = a;
        }
        own.push_back(a);
    }
    // The line is needed only when there are entries on both sides of it. It joins own so that the
    // next call removes it as well.
    if (!entries.empty() && first) {
        auto* line = new QAction(sub);
        line->setSeparator(true);
        sub->insertAction(first, line);
        own.push_back(line);
    }
}

int DialogView::shortcut_command(const QKeyEvent* ev) const {
    const QKeySequence key(ev->keyCombination());
    // Only a full match counts, and the first one in menu order wins; 0 means that no command has
    // this key.
    for (const auto& [k, command] : shortcut_commands_)
        if (k.matches(key) == QKeySequence::ExactMatch) return command;
    return 0;
}

void DialogView::sync_menu_item(int command) {
    auto it = actions_.find(command);
    // Commands without a menu entry are ignored, so callers need not check first.
    if (it == actions_.end()) return;
    it->second->setText(qtext(menu_item_text(dlg_, command)));
    it->second->setEnabled(menu_item_enabled(dlg_, command));
}

bool DialogView::is_shortcut(const QKeyEvent* ev) const {
    const QKeySequence key(ev->keyCombination());
    return std::any_of(shortcuts_.begin(), shortcuts_.end(),
                       [&](const QKeySequence& k) { return k.matches(key) == QKeySequence::ExactMatch; });
}

QWidget* DialogView::make_control(Win ctl, const res::Control& c) {
    const QString text = qtext(window_text(ctl));
    const bool text_left = (c.style & res::kTextLeft) != 0;
    // Shared by push buttons, radio buttons and check boxes. The message names only the control
    // and carries no check state.
    auto click = [this, ctl] {
        if (backend_->syncing()) return;
        QMsg m;
        m.kind = QKind::Click;
        m.target = dlg_;
        m.ctl = ctl;
        backend_->post(std::move(m));
    };
    switch (c.kind) {
    case res::Kind::Edit: {
        auto* e = new QLineEdit(client_);
        e->setFrame((c.style & res::kBorder) != 0);
        e->setReadOnly((c.style & res::kReadOnly) != 0);
        if (c.limit > 0) e->setMaxLength(c.limit); // one UTF-16 unit per Windows-1252 byte
        e->setValidator(new Cp1252Validator(backend_, e));
        e->setText(text);
        // Shows the start of a text that is longer than the box.
        e->setCursorPosition(0);
        // textEdited is emitted for the user's edits but not for setText(), and the message
        // carries the whole new text as Windows-1252 bytes, not just the change.
        QObject::connect(e, &QLineEdit::textEdited, e, [this, ctl](const QString& now) {
            if (backend_->syncing()) return;
            std::string bytes;
            if (!utf8_to_cp1252(now.toStdString(), bytes)) {
                // The validator keeps such text out; should any slip through, show the model's.
                QApplication::beep();
                sync_text(ctl);
                return;
            }
            QMsg m;
            m.kind = QKind::SetText;
            m.target = dlg_;
            m.ctl = ctl;
            m.text = std::move(bytes);
            backend_->post(std::move(m));
        });
        return e;
    }
    case res::Kind::Label: {
        auto* l = new QLabel(text, client_);
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(((c.style & res::kCenter) ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
        l->setWordWrap((c.style & res::kMultiLine) != 0);
        // Clicks pass through to the client area beneath, which handles them itself.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        return l;
    }
    case res::Kind::Button: {
        auto* b = new QPushButton(text, client_);
        // With auto default on, the default mark could move to whichever button has the focus;
        // off, it stays with the button the template chose.
        b->setAutoDefault(false);
        b->setDefault((c.style & res::kDefault) != 0);
        QObject::connect(b, &QPushButton::clicked, b, click);
        return b;
    }
    case res::Kind::Radio: {
        auto* r = new ModelRadio(text, text_left, client_);
        QObject::connect(r, &QRadioButton::clicked, r, click);
        return r;
    }
    case res::Kind::Check: {
        auto* k = new ModelCheck(text, text_left, client_);
        k->setTristate((c.style & res::kTriState) != 0);
        QObject::connect(k, &QCheckBox::clicked, k, click);
        return k;
    }
    case res::Kind::GroupBox: {
        auto* g = new GroupFrame(text, client_);
        g->setAttribute(Qt::WA_TransparentForMouseEvents);
        return g;
    }
    case res::Kind::List:
        return make_list(ctl, c);
    case res::Kind::Canvas: {
        const CanvasFactory& make = backend_->canvas_factory();
        // Without a factory, or when the factory returns null, the plain CanvasWidget below takes
        // the place.
        CanvasWidget* w = make ? make(backend_, dlg_, ctl, client_) : nullptr;
        return w ? w : new CanvasWidget(backend_, dlg_, ctl, client_);
    }
    case res::Kind::Icon: {
        auto* l = new QLabel(client_);
        l->setPixmap(icon_pixmap(1));
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        return l;
    }
    case res::Kind::Bar: {
        auto* p = new QProgressBar(client_);
        p->setRange(0, 1000);
        // The control's text is the position in thousandths: "250" fills a quarter of the bar.
        // Text that isn't a number counts as 0.
        p->setValue(text.toInt());
        p->setTextVisible(false);
        return p;
    }
    case res::Kind::Frame: {
        auto* f = new QFrame(client_);
        f->setFrameShape(QFrame::Box);
        f->setFrameShadow(QFrame::Plain);
        f->setLineWidth(1);
        QPalette pal = f->palette();
        // A plain box frame is drawn in the WindowText colour, so this is what makes the line
        // black.
        pal.setColor(QPalette::WindowText, Qt::black);
        f->setPalette(pal);
        f->setAttribute(Qt::WA_TransparentForMouseEvents);
        return f;
    }
    }
    // Kinds not handled above still get an empty widget, so that the constructor can store and
    // place it like the others.
    return new QWidget(client_);
}

QWidget* DialogView::make_list(Win ctl, const res::Control& c) {
    auto* v = new ModelList(backend_, dlg_, ctl, (c.style & res::kExtended) != 0, client_);
    v->set_drag_out((c.style & res::kDragOut) != 0);
    // The view is the model's parent, so the model is deleted with it and the pointer kept in
    // entries_ is not an owner.
    auto* model = new EntryModel(ctl, v);
    v->setModel(model);
    v->setItemDelegate(new EntryDelegate(model, v));
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setVerticalScrollBarPolicy((c.style & res::kVScroll) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded); // entries wider than the list scroll sideways
    v->setTextElideMode(Qt::ElideNone);
    entries_[ctl] = model;
    // Lets the view ask for the model's selection to be shown again without moving the scroll
    // position.
    v->resync = [this, ctl] { sync_list_selection(ctl, false); };
    // Must follow setModel(), which gives the view a new selection model; a connection to the
    // earlier one would never fire for these entries.
    QObject::connect(v->selectionModel(), &QItemSelectionModel::currentChanged, v,
                     [this, ctl, v](const QModelIndex& now) {
                         // An extended list posts its picks itself, with their mode.
                         if (backend_->syncing() || v->focusing() || v->extended() || !now.isValid()) return;
                         QMsg m;
                         m.kind = QKind::ListSelect;
                         m.target = dlg_;
                         m.ctl = ctl;
                         m.index = now.row();
                         backend_->post(std::move(m));
                     });
    QObject::connect(v, &QAbstractItemView::doubleClicked, v, [this, ctl](const QModelIndex& at) {
        // An invalid index means there is no entry to report.
        if (backend_->syncing() || !at.isValid()) return;
        QMsg m;
        m.kind = QKind::ListDblClk;
        m.target = dlg_;
        m.ctl = ctl;
        m.index = at.row();
        backend_->post(std::move(m));
    });
    return v;
}

QWidget* DialogView::widget(Win ctl) const {
    auto it = widgets_.find(ctl);
    return it == widgets_.end() ? nullptr : it->second;
}

Win DialogView::control_of(const QWidget* w) const {
    // The widget handed in may be an inner part of a control, such as a list's viewport, so the
    // search climbs through the parents. Reaching the client area or window means that no control
    // was hit, and the result is 0.
    for (; w; w = w->parentWidget()) {
        auto it = controls_.find(w);
        if (it != controls_.end()) return it->second;
        if (w == client_ || w == window_) break;
    }
    return 0;
}

EntryModel* DialogView::entries(Win list) const {
    auto it = entries_.find(list);
    // Null for anything but a list, which sync_all() uses as its test for lists.
    return it == entries_.end() ? nullptr : it->second;
}

ModelList* DialogView::list_view(Win list) const { return qobject_cast<ModelList*>(widget(list)); }

void DialogView::sync_all() {
    sync_caption();
    sync_menu_checks();
    for (auto& [ctl, w] : widgets_) {
        // Input to dialogs under a modal one is held back by Qt's window
        // modality, so the controls keep their look.
        sync_text(ctl);
        sync_check(ctl);
        if (entries(ctl)) {
            // The font is set before the selection so that any scrolling to the selected row works
            // with the final row heights.
            sync_font(ctl);
            sync_list_selection(ctl);
        }
    }
}

void DialogView::sync_text(Win ctl) {
    QWidget* w = widget(ctl);
    if (!w) return;
    const QString text = qtext(window_text(ctl));
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // Leave the cursor where it is when the model only echoes the user's edit.
        if (e->text() != text) {
            e->setText(text);
            if (!e->hasFocus()) e->setCursorPosition(0);
        }
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        g->setTitle(text);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(text);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        // A label showing an icon is skipped, because setText() would replace the pixmap.
        if (l->pixmap().isNull()) l->setText(text);
    } else if (auto* p = qobject_cast<QProgressBar*>(w)) {
        p->setValue(text.toInt());
    }
    // Text beyond the control's edge is painted by the client area, so updating the widget alone
    // would leave the old text there. The whole run-on space is redrawn, which also clears the
    // rest of a longer earlier text.
    client_->redraw_run_on(w);
}

void DialogView::sync_check(Win ctl) {
    if (auto* k = qobject_cast<QCheckBox*>(widget(ctl)); k && k->isTristate()) {
        // The mixed state wins over the checked state. Boxes with two states fall through to the
        // general case below.
        k->setCheckState(ctl_mixed(ctl) ? Qt::PartiallyChecked : ctl_checked(ctl) ? Qt::Checked : Qt::Unchecked);
        return;
    }
    // Push buttons are abstract buttons too, but they aren't checkable and are left out here.
    if (auto* b = qobject_cast<QAbstractButton*>(widget(ctl)); b && b->isCheckable())
        b->setChecked(ctl_checked(ctl));
}

void DialogView::sync_enabled(Win ctl) {
    if (QWidget* w = widget(ctl)) {
        w->setEnabled(is_enabled(ctl));
        // The client area draws run-on text in the control's enabled or disabled look, so that
        // part must follow the change.
        client_->redraw_run_on(w);
    }
}

void DialogView::sync_font(Win ctl) {
    QWidget* w = widget(ctl);
    if (!w) return;
    const FontDesc* d = font_desc(*ctl.model(), font_of(ctl));
    // A control without a font description goes back to the dialog font.
    w->setFont(d ? font_from_desc(*d) : font_);
    // A list's marks are icons of its text's height.
    const res::Control* c = control_template(ctl);
    if (auto* v = qobject_cast<QAbstractItemView*>(w); v && c && (c->style & res::kMarks)) {
        const int h = QFontMetrics(w->font()).height();
        v->setIconSize(QSize(h, h));
    }
}

void DialogView::sync_place() {
    Place p;
    // Without a recorded place the window stays where it is.
    if (!window_place(dlg_, p)) return;
    window_->move(p.x, p.y);
    // The size is applied only to windows that can be sized and only when both measures are
    // positive; a place with zero width moves the window and no more.
    if (p.w > 0 && p.h > 0 && (tmpl_->style & res::kSizing)) window_->resize(p.w, p.h);
}

void DialogView::place_beside(const QWidget* owner) {
    if (!owner) return;
    const QRect of = owner->frameGeometry();
    // This window's frame is taken to be as wide as its owner's. Where the
    // screen is too small for both, a window that can be sized is made
    // smaller than its template (to half of it at most) rather than cover
    // its owner.
    const bool sizing = tmpl_->style & res::kSizing;
    // The room taken by title bar and borders. An owner of 800 by 600 with an outer size of 816 by
    // 639 gives 16 by 39, so a window of 400 by 300 is treated as 416 by 339.
    const QSize frame = of.size() - owner->size();
    const QSize own = window_->size() + frame;
    // For a window that can't be sized the least size equals its full size, so the placement has
    // no smaller size to choose.
    const QSize least = (sizing ? window_->minimumSize() / 2 : window_->size()) + frame;
    const Place p = pf::place_beside({of.x(), of.y(), of.width(), of.height()}, own.width(), own.height(),
                                     least.width(), least.height(), screen_areas());
    window_->move(p.x, p.y);
    if (sizing) {
        // The placement works with outer sizes while resize() takes the inner one, so the frame
        // comes off again.
        const QSize inside = QSize(p.w, p.h) - frame;
        // The minimum has to drop before the resize, or Qt would hold the window at its old
        // minimum.
        window_->setMinimumSize(window_->minimumSize().boundedTo(inside));
        window_->resize(inside);
    }
    // Records the outer position with the inner size, the same form in which sync_place() applies
    // a place.
    note_window_place(dlg_, {p.x, p.y, window_->width(), window_->height()});
}

void DialogView::sync_menu_checks() {
    for (auto& [command, a] : checkable_) a->setChecked(menu_item_checked(dlg_, command));
}

void DialogView::sync_caption() { window_->setWindowTitle(caption_text(window_text(dlg_))); }

void DialogView::sync_list_selection(Win list, bool scroll) {
    ModelList* v = list_view(list);
    EntryModel* model = entries(list);
    if (!v || !model) return;
    // Without scroll the view stays put, although Qt scrolls to a new current entry.
    if (v->answers_press(lb_selected(parent_of(list), item_id(list)))) scroll = false;
    // Changing the current entry makes an auto-scrolling view jump to it. The setting is switched
    // off for the update when no scrolling is wanted and restored afterwards.
    const bool auto_scroll = v->hasAutoScroll();
    v->setAutoScroll(scroll && auto_scroll);
    show_list_selection(v, model, list, scroll);
    v->setAutoScroll(auto_scroll);
}

void DialogView::show_list_selection(ModelList* v, EntryModel* model, Win list, bool scroll) {
    const int rows = model->rowCount();
    const int sel = lb_selected(parent_of(list), item_id(list));
    QItemSelectionModel* sm = v->selectionModel();
    if (v->extended()) {
        // Runs of selected entries, then the focus entry, which need not be one of them.
        QItemSelection shown;
        const std::vector<int> on = ctl_selection(list);
        // Neighbouring indices are joined into one range: 2, 3, 4, 7 becomes 2 to 4 and 7 to 7.
        // The rows check ends the loop at an index the view has no row for.
        for (std::size_t i = 0; i < on.size() && on[i] < rows;) {
            std::size_t j = i;
            while (j + 1 < on.size() && on[j + 1] == on[j] + 1 && on[j + 1] < rows) ++j;
            shown.select(model->index(on[i]), model->index(on[j]));
            i = j + 1;
        }
        // One call replaces the old selection with all the runs; an empty selection deselects
        // everything.
        sm->select(shown, QItemSelectionModel::ClearAndSelect);
        if (sel < 0 || sel >= rows) {
            // Without a valid focus entry only the current index goes; the selection just set
            // remains.
            sm->clearCurrentIndex();
            return;
        }
        // NoUpdate moves the focus entry without touching the selected runs.
        sm->setCurrentIndex(model->index(sel), QItemSelectionModel::NoUpdate);
        if (scroll) v->scrollTo(model->index(sel));
        return;
    }
    if (sel < 0 || sel >= rows) {
        // Drops both the selection and the current entry, unlike the extended case above.
        sm->clear();
        return;
    }
    const QModelIndex at = model->index(sel);
    // In a single-selection list the current entry and the selected one are the same, so one call
    // sets both. It emits currentChanged, which the handler in make_list() ignores while the
    // backend is syncing.
    sm->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    if (scroll) v->scrollTo(at);
}

} // namespace pf
