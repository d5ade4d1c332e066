#pragma once
// The widgets for a record's fields, made from the record's outline: one widget for each stored
// form (numbers in the range of their stored type, values by name where the class names them,
// booleans, colours with a picker, texts, links by name and number, with a picture file to embed), so that any class's fields are editable
// with no code of its own. A value is parsed and checked at the widget; a value that does not fit
// is refused there, with the reason, and the widget shows the stored value again.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QWidget>

#include <nlohmann/json.hpp>

#include "document/outline_sink.h"

class QFormLayout;

// A field's new value as its text says, or nothing with the reason in `error`.
std::optional<nlohmann::json> ParsedFieldValue(FieldForm form, const QString& text, QString& error);
// The text a field's widget shows for a stored value.
QString FieldText(FieldForm form, const nlohmann::json& value);

class FieldPanel : public QWidget {
    Q_OBJECT

public:
    struct Handlers {
        // The field at `index` (of the fields given to Show) takes `value`.
        std::function<void(int index, const nlohmann::json& value)> commit;
        // A link field at `index` takes the picture or mesh in the file at `path` (embedded on save).
        std::function<void(int index, const QString& path)> chooseFile;
        std::function<void(const QString& reason)> refuse;
    };

    explicit FieldPanel(Handlers handlers, QWidget* parent = nullptr);

    // Shows the fields: widgets are made again when the fields are not those shown (by name and
    // form); otherwise only their values change, and a widget being edited keeps its focus.
    void Show(const std::vector<const OutlineNode*>& fields);
    // The widget of the field named `name` (the first of that name), for tests and focus.
    QWidget* FieldWidget(const QString& name) const;

private:
    struct Row {
        std::string name;
        FieldForm form;
        nlohmann::json value;
        std::vector<std::string> valueNames;
        QWidget* editor = nullptr;
    };
    void Rebuild(const std::vector<const OutlineNode*>& fields);
    QWidget* MakeEditor(int index, const Row& row);
    QWidget* MakeLinkEditor(int index, const Row& row);
    QWidget* MakeColourEditor(int index, const Row& row);
    QWidget* MakeNamedValueEditor(int index);
    void ShowValue(Row& row);
    // Parses the text of row `index` and commits it, or refuses it and shows the stored value.
    void CommitText(int index, const QString& text);

    Handlers handlers_;
    QFormLayout* form_;
    std::vector<Row> rows_;
};
