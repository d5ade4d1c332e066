/*
 * Turns outline fields into a form of editing widgets and turns what the user enters back into
 * JSON values. Show either refreshes the rows or has Rebuild make them anew; MakeEditor picks a
 * widget by stored form and ShowValue fills it. An edit goes through a parser to the commit
 * handler, or to the refuse handler with the reason. The panel never changes a row's stored value
 * itself: a new value arrives with the next Show. Widgets know their row by index, which matches
 * the order of the fields given to Show.
 */
#include "app/settings/editor/field_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Both ends are allowed values; qlonglong is wide enough for the unsigned 32-bit forms too.
struct IntegerRange {
    qlonglong lowest;
    qlonglong highest;
};

// Having no range also serves as the test for a form that is not a whole number, in
// ParsedFieldValue and MakeEditor.
std::optional<IntegerRange> RangeOf(FieldForm form) {
    switch (form) {
        case FieldForm::Int: return IntegerRange{std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
        case FieldForm::UInt:
        case FieldForm::ULong: return IntegerRange{0, std::numeric_limits<std::uint32_t>::max()};
        case FieldForm::Char: return IntegerRange{-128, 127};
        case FieldForm::Int64: return IntegerRange{std::numeric_limits<qlonglong>::min(), std::numeric_limits<qlonglong>::max()};
        default: return std::nullopt;
    }
}

// Empty text, stray characters and numbers too big for 64 bits all clear `ok`; the range then
// narrows it to the stored type, so 200 is refused for a Char.
std::optional<nlohmann::json> ParsedInteger(IntegerRange range, const QString& text, QString& error) {
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok || value < range.lowest || value > range.highest) {
        error = QStringLiteral("\"%1\" is not a whole number from %2 to %3").arg(text).arg(range.lowest).arg(range.highest);
        return std::nullopt;
    }
    return nlohmann::json(static_cast<std::int64_t>(value));
}

std::optional<nlohmann::json> ParsedFloat(const QString& text, QString& error) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > FLT_MAX) {
        error = QStringLiteral("\"%1\" is not a number a 32-bit float holds").arg(text);
        return std::nullopt;
    }
    return nlohmann::json(static_cast<float>(value));
}

// A colour reference keeps red in its low byte: 0x00BBGGRR.
std::int32_t ColourReference(QColor colour) {
    // #FF8000 has red 255, green 128 and blue 0, giving 255 + 128 * 256 = 33023, or 0x000080FF.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(colour.red()) | static_cast<std::uint32_t>(colour.green()) << 8 |
                                     static_cast<std::uint32_t>(colour.blue()) << 16);
}

// The top byte has no place in the QColor; CommitText puts it back from the stored value.
QColor ReferencedColour(std::int32_t reference) {
    const auto bits = static_cast<std::uint32_t>(reference);
    return QColor(static_cast<int>(bits & 0xffu), static_cast<int>(bits >> 8 & 0xffu), static_cast<int>(bits >> 16 & 0xffu));
}

// "#RRGGBB".
std::optional<nlohmann::json> ParsedColour(const QString& text, QString& error) {
    const QString trimmed = text.trimmed();
    const QColor colour(trimmed);
    // QColor also reads colour names and other lengths such as #RGB, so the "#" and the seven
    // characters are checked separately.
    if (!trimmed.startsWith('#') || trimmed.size() != 7 || !colour.isValid()) {
        error = QStringLiteral("\"%1\" is not a colour as #RRGGBB").arg(text);
        return std::nullopt;
    }
    return nlohmann::json(ColourReference(colour));
}

// Each half is trimmed by ParsedInteger, so "3, -4" works, while "3" and "1,2,3" fail on the
// number of parts. The reason for a bad half is replaced by the one for the whole point.
std::optional<nlohmann::json> ParsedPoint(const QString& text, QString& error) {
    const QStringList parts = text.split(',');
    const IntegerRange range{std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
    if (parts.size() == 2) {
        const auto x = ParsedInteger(range, parts[0], error);
        const auto y = x ? ParsedInteger(range, parts[1], error) : std::nullopt;
        if (x && y) return nlohmann::json{{"x", *x}, {"y", *y}};
    }
    error = QStringLiteral("\"%1\" is not a point as x, y").arg(text);
    return std::nullopt;
}

QString StampText(const nlohmann::json& link) { return QString::number(link.value("stamp", std::int64_t{0})); }

QString LinkName(const nlohmann::json& link) { return QString::fromStdString(link.value("name", std::string())); }

}  // namespace

// The whole-number forms are settled by their range first, so the switch deals only with the rest.
// Forms that reach its default are not edited as a single text in the panel.
std::optional<nlohmann::json> ParsedFieldValue(FieldForm form, const QString& text, QString& error) {
    if (const auto range = RangeOf(form)) return ParsedInteger(*range, text, error);
    switch (form) {
        case FieldForm::Float: return ParsedFloat(text, error);
        case FieldForm::Colour: return ParsedColour(text, error);
        case FieldForm::Point: return ParsedPoint(text, error);
        case FieldForm::String: return nlohmann::json(text.toStdString());
        default: error = QStringLiteral("this field is kept as read"); return std::nullopt;
    }
}

QString FieldText(FieldForm form, const nlohmann::json& value) {
    switch (form) {
        case FieldForm::Colour: return ReferencedColour(value.get<std::int32_t>()).name().toUpper();
        // Nine significant digits are enough to bring back the same 32-bit float when the text is
        // parsed again. A value that is not a JSON number shows as "nan".
        case FieldForm::Float: return value.is_number() ? QString::number(value.get<double>(), 'g', 9) : QStringLiteral("nan");
        case FieldForm::String: return QString::fromStdString(value.get<std::string>());
        case FieldForm::Point: return QStringLiteral("%1, %2").arg(value.value("x", 0)).arg(value.value("y", 0));
        case FieldForm::Bool: return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
        default: return QString::fromStdString(value.dump());
    }
}

FieldPanel::FieldPanel(Handlers handlers, QWidget* parent)
    : QWidget(parent), handlers_(std::move(handlers)), form_(new QFormLayout(this)) {}

// The names of values are compared as well, because they decide whether a number gets a list or a
// text line. The size is compared first, which keeps rows_[i] within range.
void FieldPanel::Show(const std::vector<const OutlineNode*>& fields) {
    bool same = fields.size() == rows_.size();
    for (std::size_t i = 0; same && i < fields.size(); ++i) {
        same = fields[i]->name == rows_[i].name && fields[i]->form == rows_[i].form &&
               fields[i]->valueNames == rows_[i].valueNames;
    }
    if (!same) return Rebuild(fields);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        rows_[i].value = fields[i]->value;
        ShowValue(rows_[i]);
    }
}

void FieldPanel::Rebuild(const std::vector<const OutlineNode*>& fields) {
    // Later: the widget whose signal brought the change may be among them.
    while (form_->rowCount() > 0) {
        // takeRow hands the layout items over without deleting them or their widgets, so both are
        // dealt with here.
        const QFormLayout::TakeRowResult taken = form_->takeRow(0);
        for (QLayoutItem* item : {taken.labelItem, taken.fieldItem}) {
            if (item && item->widget()) {
                // Hidden at once, since it remains a child of the panel until the event loop
                // deletes it.
                item->widget()->hide();
                item->widget()->deleteLater();
            }
            delete item;
        }
    }
    rows_.clear();
    // All rows are added before any editor is made, so the reference to a row taken below is not
    // moved by a growing vector.
    for (const OutlineNode* field : fields) rows_.push_back({field->name, field->form, field->value, field->valueNames, nullptr});
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        row.editor = MakeEditor(static_cast<int>(i), row);
        row.editor->setObjectName(QString::fromStdString(row.name));
        row.editor->setAccessibleName(QString::fromStdString(row.name));
        form_->addRow(QString::fromStdString(row.name), row.editor);
        // Needs row.editor, so it comes after MakeEditor; the editors are made without a value.
        ShowValue(row);
    }
}

// The handlers capture the index and not the row, because rows_ is cleared and filled again by
// Rebuild. Named values are looked for first, as their form alone would give a plain text line.
QWidget* FieldPanel::MakeEditor(int index, const Row& row) {
    if (!row.valueNames.empty() && RangeOf(row.form)) return MakeNamedValueEditor(index);
    switch (row.form) {
        case FieldForm::Bool: {
            auto* box = new QCheckBox(this);
            // toggled also fires when the program sets the box, which is why ShowValue blocks the
            // editor's signals.
            connect(box, &QCheckBox::toggled, this, [this, index](bool on) { handlers_.commit(index, on); });
            return box;
        }
        case FieldForm::NameAndStamp: return MakeLinkEditor(index, row);
        case FieldForm::Colour: return MakeColourEditor(index, row);
        case FieldForm::File:
        case FieldForm::Resource: return new QLabel(this);
        default: {
            auto* line = new QLineEdit(this);
            connect(line, &QLineEdit::editingFinished, this, [this, index, line] {
                // editingFinished comes on Return and again on losing focus, even with nothing
                // typed. Only typing sets the modified flag, so stepping through the fields
                // commits nothing.
                if (line->isModified()) CommitText(index, line->text());
                line->setModified(false);
            });
            return line;
        }
    }
}

QWidget* FieldPanel::MakeNamedValueEditor(int index) {
    auto* box = new QComboBox(this);
    // activated fires for the user's choice only, not when ShowValue sets the index. The number is
    // taken from the item's data, as an unnamed stored value sits at a position that differs from
    // its number.
    connect(box, &QComboBox::activated, this, [this, index, box](int item) {
        handlers_.commit(index, box->itemData(item).toLongLong());
    });
    return box;
}

QWidget* FieldPanel::MakeColourEditor(int index, const Row&) {
    auto* box = new QWidget(this);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* line = new QLineEdit(box);
    line->setObjectName("text");
    auto* pick = new QToolButton(box);
    pick->setText(tr("Pick…"));
    pick->setAccessibleName(tr("Pick a colour"));
    layout->addWidget(line, 1);
    layout->addWidget(pick);
    connect(line, &QLineEdit::editingFinished, this, [this, index, line] {
        if (line->isModified()) CommitText(index, line->text());
        line->setModified(false);
    });
    connect(pick, &QToolButton::clicked, this, [this, index, line] {
        const QColor chosen = QColorDialog::getColor(QColor(line->text()), this, tr("Colour"));
        // A cancelled dialog returns an invalid colour. name() gives "#rrggbb", so a picked colour
        // passes through the same parser as a typed one.
        if (chosen.isValid()) CommitText(index, chosen.name());
    });
    return box;
}

QWidget* FieldPanel::MakeLinkEditor(int index, const Row&) {
    auto* box = new QWidget(this);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* name = new QLineEdit(box);
    name->setObjectName("name");
    name->setAccessibleName(tr("Picture, library or mesh name"));
    auto* stamp = new QLineEdit(box);
    stamp->setObjectName("stamp");
    stamp->setAccessibleName(tr("Stamp or library resource number"));
    stamp->setMaximumWidth(90);
    auto* file = new QToolButton(box);
    file->setText(tr("File…"));
    file->setAccessibleName(tr("Choose a picture or mesh file"));
    layout->addWidget(name, 1);
    layout->addWidget(stamp);
    layout->addWidget(file);
    // Name and stamp form one value, so an edit to either commits both. The flags are cleared
    // before a handler runs, so a further editingFinished during it finds nothing to commit. A bad
    // stamp sets both lines back to what is stored, the name included.
    const auto commit = [this, index, name, stamp] {
        if (!name->isModified() && !stamp->isModified()) return;
        name->setModified(false);
        stamp->setModified(false);
        QString error;
        const IntegerRange any{std::numeric_limits<qlonglong>::min(), std::numeric_limits<qlonglong>::max()};
        const auto number = ParsedInteger(any, stamp->text(), error);
        if (!number) {
            handlers_.refuse(error);
            ShowValue(rows_[static_cast<std::size_t>(index)]);
            return;
        }
        handlers_.commit(index, {{"name", name->text().toStdString()}, {"stamp", *number}});
    };
    connect(name, &QLineEdit::editingFinished, this, commit);
    connect(stamp, &QLineEdit::editingFinished, this, commit);
    connect(file, &QToolButton::clicked, this, [this, index] {
        const QString path = QFileDialog::getOpenFileName(
            this, tr("Picture or mesh"), QString(), tr("Pictures (*.jpg *.jpeg *.png *.bmp *.tga *.dds);;Meshes (*.x);;All files (*)"));
        // The path is empty when the dialog is cancelled. A chosen file goes to its own handler
        // and leaves the two lines as they are.
        if (!path.isEmpty()) handlers_.chooseFile(index, path);
    });
    return box;
}

// Blocking covers the editor itself, not the lines inside a link or colour box; those need none,
// since setText does not emit editingFinished. setText also clears the modified flag, so a value
// shown here is not taken for an edit.
void FieldPanel::ShowValue(Row& row) {
    const QSignalBlocker block(row.editor);
    // Asked by widget type before the switch: a row with named values has a whole-number form, and
    // the default case would cast its combo box to a line edit.
    if (auto* box = qobject_cast<QComboBox*>(row.editor)) {
        // A stored value the class gives no name keeps a place of its own until it is changed.
        const qlonglong stored = row.value.get<qlonglong>();
        box->clear();
        for (std::size_t i = 0; i < row.valueNames.size(); ++i) {
            box->addItem(QStringLiteral("%1: %2").arg(i).arg(QString::fromStdString(row.valueNames[i])), qlonglong(i));
        }
        // With three names and 7 stored, a fourth item "7 (as stored)" is added with 7 as its
        // data, so findData below finds it.
        if (stored < 0 || stored >= static_cast<qlonglong>(row.valueNames.size())) {
            box->addItem(QStringLiteral("%1 (as stored)").arg(stored), stored);
        }
        box->setCurrentIndex(box->findData(stored));
        return;
    }
    switch (row.form) {
        case FieldForm::Bool: static_cast<QCheckBox*>(row.editor)->setChecked(row.value.get<bool>()); return;
        case FieldForm::NameAndStamp:
            row.editor->findChild<QLineEdit*>("name")->setText(LinkName(row.value));
            row.editor->findChild<QLineEdit*>("stamp")->setText(StampText(row.value));
            return;
        case FieldForm::Colour: {
            auto* line = row.editor->findChild<QLineEdit*>("text");
            line->setText(FieldText(row.form, row.value));
            // The text just set is "#RRGGBB", which the style sheet takes as it is for the strip
            // of colour beside it.
            line->setStyleSheet(QStringLiteral("border-left: 16px solid %1").arg(line->text()));
            return;
        }
        case FieldForm::File:
        case FieldForm::Resource: static_cast<QLabel*>(row.editor)->setText(QString::fromStdString(row.value.dump())); return;
        default: static_cast<QLineEdit*>(row.editor)->setText(FieldText(row.form, row.value)); return;
    }
}

// A colour's top byte is joined on after parsing: with 0x02000000 stored, #0000FF parses to
// 0x00FF0000 and is committed as 0x02FF0000. On a refusal the stored value is shown before the
// handler is called. The commit comes last because a handler that calls Show may have the rows
// rebuilt, after which `row` is no longer valid.
void FieldPanel::CommitText(int index, const QString& text) {
    Row& row = rows_.at(static_cast<std::size_t>(index));
    QString error;
    auto value = ParsedFieldValue(row.form, text, error);
    // The byte above the colour's three is kept as stored.
    if (value && row.form == FieldForm::Colour) *value = value->get<std::int32_t>() | (row.value.get<std::int32_t>() & ~0xffffff);
    if (!value) {
        ShowValue(row);
        handlers_.refuse(QString::fromStdString(row.name) + ": " + error);
        return;
    }
    handlers_.commit(index, *value);
}

// Null when no row has that name. For a link or colour this is the box around the lines, not a
// line itself.
QWidget* FieldPanel::FieldWidget(const QString& name) const {
    for (const auto& row : rows_) {
        if (QString::fromStdString(row.name) == name) return row.editor;
    }
    return nullptr;
}
