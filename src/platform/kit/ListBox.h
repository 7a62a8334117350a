#pragma once

#include "platform/kit/Canvas.h"
#include "platform/kit/Controls.h"
#include "platform/kit/Icon.h"
#include "platform/kit/RowTable.h"
#include "platform/kit/TextField.h"

#include <any>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quillet::kit {

/// Rows and columns of cells, or an outline. **Rows and columns count from 1**, and row 0 means none. Only the rows in
/// view cost anything to draw or scroll. Reading outside the list answers empty values, and writing there does nothing.
///
/// Hiding a list only suspends its updates: it stays on screen, with the focus, and is redrawn when shown again.
/// To take a list away, hide a panel round it.
class ListBox : public ScrollPanel {
public:
    enum class Selection {
        None,
        Single,
        Multiple, ///< Shift extends, Ctrl toggles
        Toggle,   ///< every click toggles its row
    };

    struct Column {
        Text title = {}; ///< the list has a heading when any column has a title
        int width = 0;   ///< 0: an equal share of the room that the others leave
        Align align = Align::Left;
        bool editable = false;
    };

    using Branch = RowTable::Branch;

    /// The band at the left of an outline row that holds its expand control.
    static constexpr int kExpandBand = 20;

    explicit ListBox(bool outline = false);

    // Columns

    void setColumns(std::vector<Column> columns);
    [[nodiscard]] int columnCount() const { return static_cast<int>(columns_.size()); }
    void setColumnWidth(int column, int width);
    [[nodiscard]] int columnWidth(int column) const;
    void setColumnTitle(int column, const Text& title);

    // Rows

    [[nodiscard]] int rowCount() const { return rows_.count(); }
    /// Each answers the new row.
    int addRow(const Text& text = {}) { return addRow({text}); }
    int addRow(std::initializer_list<Text> texts);
    /// Empty rows; `before` beyond the end appends. Answers the first of them.
    int insertRows(int before, int count = 1, int level = 0);
    void deleteRows(int first, int count = 1);
    void setRowCount(int count);
    void clear() { setRowCount(0); }
    /// Replaces all rows by one for each of a range of texts.
    template <class Texts>
    void setRows(const Texts& texts) {
        clear();
        for (const auto& text : texts) addRow(Text{text});
    }

    [[nodiscard]] std::u16string cellText(Cell cell) const;
    void setCellText(Cell cell, const Text& text);
    /// Shown before the first cell's text.
    void setRowIcon(int row, const Icon& icon);
    /// Its text is drawn in grey.
    void setRowDimmed(int row, bool dimmed);
    /// Whatever the program keeps with a row. `VListBox` is the typed way to it.
    [[nodiscard]] const std::any& rowData(int row) const;
    void setRowData(int row, std::any data);

    [[nodiscard]] int rowHeight(int row) const;
    void setRowHeight(int row, int height);
    /// The height of rows added from now on.
    void setDefaultRowHeight(int height) { defaultRowHeight_ = height; }
    [[nodiscard]] int defaultRowHeight() const { return defaultRowHeight_; }

    // Outlines. The list shows levels and expand controls; its owner (`VHierListBox`) adds and removes the rows.

    [[nodiscard]] int rowLevel(int row) const;
    [[nodiscard]] Branch rowBranch(int row) const;
    void setRowBranch(int row, Branch branch);
    /// 0 for a row of level 0.
    [[nodiscard]] int parentRow(int row) const;
    /// How many rows directly after it are of a deeper level.
    [[nodiscard]] int descendantCount(int row) const;
    /// How far each level is set in; 0 when the rows indent themselves.
    void setIndent(int points);

    // Geometry, in content coordinates

    [[nodiscard]] gfx::Rect rowRect(int row) const;
    [[nodiscard]] gfx::Rect cellRect(Cell cell) const;
    /// The cell less an outline's indentation and expand band.
    [[nodiscard]] gfx::Rect contentRect(Cell cell) const;
    /// Nowhere (false) above or below the rows; beside them, the nearest column.
    [[nodiscard]] Cell cellAt(gfx::Point point) const;
    void showCell(Cell cell);
    void invalidateRow(int row) { invalidate(rowRect(row)); }

    // The cursor, the focus and the selection

    /// The cell that the latest message was about, or where the program put it.
    [[nodiscard]] Cell cursor() const { return cursor_; }
    void setCursorCell(Cell cell) { cursor_ = cell; }
    /// The cell that the arrow keys move from.
    [[nodiscard]] Cell focusCell() const { return focus_; }
    void setFocusCell(Cell cell);

    /// With `singleCells` a cell is selected instead of its row.
    void setSelectionMode(Selection mode, bool singleCells = false);
    /// Each selects it alone, makes it the focus cell and the cursor, and scrolls it into view.
    void selectCell(Cell cell);
    void selectRow(int row) { selectCell({row, 1}); }
    /// Changes one row and leaves the others.
    void setRowSelected(int row, bool selected = true);
    void selectAll();
    void deselectAll();
    [[nodiscard]] bool isSelected(Cell cell) const;
    [[nodiscard]] bool isRowSelected(int row) const;
    /// The first one, or nowhere.
    [[nodiscard]] Cell selectedCell() const { return selection_.empty() ? Cell{} : *selection_.begin(); }
    [[nodiscard]] int selectedRow() const { return selectedCell().row; }
    [[nodiscard]] std::vector<int> selectedRows() const;

    /// After every change of the selection, by the user or by the program. `onChange` hears only the user.
    template <class Handler>
    void onSelect(Handler handler) {
        after(Msg::SelectionChanged, std::move(handler));
    }
    /// Also after Return on a selected row, unless the window has a default button.
    template <class Handler>
    void onDoubleClick(Handler handler) {
        instead(Msg::DoubleClick, std::move(handler));
    }

    // Drawing

    /// `draw(port, cell, rect)` takes the place of the cell's text; the highlight is already behind it.
    template <class Drawing>
    void onDrawCell(Drawing draw) {
        instead(Msg::DrawCell, [draw = std::move(draw)](Message& m) mutable { draw(*m.port, m.cell, m.rect); });
    }
    /// Draws `text` as the list would in the cell of a DrawCell message.
    void drawCellText(const Message& drawCell, const Text& text) const;
    /// Whether the list draws the cell's own text whole, not cut short with an ellipsis.
    [[nodiscard]] bool showsCellTextWhole(Cell cell) const;
    /// Off for rows that show their selection themselves.
    void setHighlights(bool highlights) { highlights_ = highlights; }
    void setGridLines(bool lines) { gridLines_ = lines; }
    /// On the screen, odd rows that are not selected are filled with it across their whole width.
    void setOddRowShade(std::optional<gfx::Color> shade) { oddRowShade_ = shade; }
    /// Shown in the middle while there are no rows.
    void setPlaceholder(const Text& hint);

    // In-place entry: opened by a double click, F2 or typing on an editable cell; Return or leaving it stores the text,
    // Escape does not, and Tab stores it and opens the next editable cell. Keys typed there reach the list's
    // procedures as KeyTyped.

    void beginEdit(Cell cell);
    void endEdit();
    void cancelEdit();
    [[nodiscard]] Cell editedCell() const { return edited_; }
    [[nodiscard]] TextField& editField();

    void setShown(bool shown) override;
    [[nodiscard]] bool isShown() const override { return !suspended_; }

protected:
    void handleByDefault(Message& message) override;
    void fitContentToView() override;

private:
    [[nodiscard]] bool contains(Cell cell) const;
    /// Where the text of a cell drawn in `rect` goes, beside its indentation and icon.
    [[nodiscard]] gfx::Rect textRoom(Cell cell, const gfx::Rect& rect) const;
    [[nodiscard]] Cell selectionKey(Cell cell) const { return singleCells_ ? cell : Cell{cell.row, 1}; }
    [[nodiscard]] int columnLeft(int column) const;
    void rowsChanged();
    void columnsChanged();
    void shiftRows(int first, int by);
    void tell(Msg id, Cell cell, bool byUser, const Message* cause = nullptr);
    [[nodiscard]] bool isEditable(Cell cell) const;
    [[nodiscard]] std::set<Cell> cellsBetween(Cell one, Cell other) const;
    void announceSelection(const std::vector<Cell>& changed, bool byUser);
    void changeSelection(std::set<Cell> wanted, bool byUser);
    void moveFocus(Cell cell, bool byUser);
    void selectByUser(Cell cell, Modifiers modifiers, bool byClick);

    void handleMouseDown(const Message& message);
    void handleMouseUp(const Message& message);
    bool handleKey(const Message& message);
    bool handleOutlineKey(Key key);
    [[nodiscard]] Cell cellAfterKey(Key key) const;
    [[nodiscard]] Cell nextRowStartingWith(char16_t letter) const;
    void tabFrom(Cell cell, Message& key);
    void toggleBranch(Cell cell);
    void openCell(Cell cell);
    void openEditField(Cell cell);

    void draw(gfx::Port& port, const gfx::Rect& area);
    void drawRow(gfx::Port& port, int row);
    void drawExpandControl(gfx::Port& port, int row) const;

    RowTable rows_;
    std::vector<Column> columns_ = std::vector<Column>(1);
    std::set<Cell> selection_;
    Cell cursor_, focus_, anchor_, edited_;
    Cell pressed_;                 ///< where the button went down
    bool narrowOnRelease_ = false; ///< the press was on a selected row, which may yet become a drag
    Selection mode_ = Selection::Single;
    TextField* editField_ = nullptr;
    std::u16string placeholder_;
    int defaultRowHeight_ = 18;
    int indent_ = 14;
    bool outline_;
    bool singleCells_ = false;
    bool highlights_ = true;
    bool gridLines_ = false;
    bool suspended_ = false;
    std::optional<gfx::Color> oddRowShade_;
};

} // namespace quillet::kit
