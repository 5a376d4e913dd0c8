#pragma once

// The areas of multi-column layout: the holder of a run of columns and span
// areas, the column and span reference areas, and the column rules.

#include <RynEngine/AreaTree/AreaClasses.h>

#include <atomic>
#include <climits>
#include <memory>

namespace RynEngine {

class ColumnReferenceArea;

class RYNENGINE_API ColumnruleArea : public BarReferenceArea {
    RY_AREA(ColumnruleArea, BarReferenceArea)
};

// The holder of a run of columns and span areas.
class RYNENGINE_API MultiColumnReferenceArea : public AbsoluteReferenceArea {
    RY_AREA(MultiColumnReferenceArea, AbsoluteReferenceArea)
    // Gives the columns of an auto-height container a common height and
    // draws the column rules, then finishes as a reference area.
    void finish() override;
    int32_t getColumnNumber() const override { return 0; }
    // The column-count trait.
    int32_t getColumnCount() const override;
    int32_t getColumnSpan() const override { return 0; }
    // The tallest content amount of all its columns.
    RyLengthRange getContentAmount() const override;
    // The length from the origin to the point the value in column units
    // after it, on the start and end sides.
    KwLength getColumnUnitLength(float value, RySide side, KwLength origin) const override;
    // Places the column areas side by side: each numbered column at its
    // slot of the set, spanning ones across the whole width.
    void positionColumns();
    // The same after a split of the given column: the columns placed by an
    // earlier call with the same count, width and gap stay where they are,
    // so that an area holding the columns of a long run of pages is not
    // walked whole at every split.
    void positionColumnsFrom(ColumnReferenceArea* split);
    // The multi-column manager of a multi-column block container; a copy of
    // the area shares it.
    KwRCObject* getMultiColumnManager() const { return manager_.get(); }
    void setMultiColumnManager(KwRCObject* manager) { manager_ = KwPtr<KwRCObject>(manager); }

protected:
    void copyFieldsTo(Area* copy) const override;

private:
    // The object the column-count trait is read from while the area has no
    // value of its own (null: none).
    const FObject* columnCountSource() const;

    KwPtr<KwRCObject> manager_;
    // The last column placed by positionColumnsFrom and the count, width
    // and gap it was placed with: the columns up to it stand where they
    // were put while those stay the same.
    struct PlacedColumns {
        KwPtr<Area> last;
        int32_t count = 0;
        KwLength width;
        KwLength gap;
    };
    PlacedColumns placed_;
    // The count read from its object, made once by the first reader and
    // never changed after; it answers while that object stays the source.
    struct KeptCount {
        const FObject* source;
        int32_t count;
    };
    mutable std::atomic<const KeptCount*> keptCount_{nullptr};
    mutable std::unique_ptr<const KeptCount> keptCountOwner_;
};

class RYNENGINE_API ColumnReferenceArea : public AbsoluteReferenceArea {
    RY_AREA(ColumnReferenceArea, AbsoluteReferenceArea)
    // 1 plus the run of preceding columns of the same span.
    int32_t getColumnNumber() const override;
    int32_t getColumnCount() const override;
    int32_t getColumnSpan() const override { return 0; }
    RyLengthRange getContentAmount() const override;
    // A column beyond the set of a page's main area takes the region's
    // extent while its own is auto.
    RyLengthRange getBPDimRange() const override;
    // Columns count as pages where their flows start with page breaks.
    using Area::getPageNumber;
    int32_t getPageNumber() const override;
    int32_t getAbsPageNumber() const override;
    // Whether the column's page number is greater than the given one
    // (counted only as far as needed to tell).
    bool isOnLaterPageThan(int32_t page) const;
    // Tells the column's flow that floats changed and asks for a restart
    // where the change narrows it.
    void notifyFloatsChanged() override;
    // The previous sibling column (span areas included), or null.
    ColumnReferenceArea* findPreviousColumn() const;
};

class RYNENGINE_API SpanReferenceArea : public ColumnReferenceArea {
    RY_AREA(SpanReferenceArea, ColumnReferenceArea)
    int32_t getColumnCount() const override { return 1; }
    int32_t getColumnSpan() const override { return span_; }
    void setColumnSpan(int32_t span) { span_ = span; }

private:
    int32_t span_ = INT_MAX;
};

class RYNENGINE_API MainReferenceArea : public MultiColumnReferenceArea {
    RY_AREA(MainReferenceArea, MultiColumnReferenceArea)
    RyLengthRange getContentAmount() const override;
    // The largest content amount of the columns of the last set (each with
    // its before position added), of those numbered up to last (all for
    // -1).
    RyLengthRange getTallestColumnAmount(int32_t last) const;
};

} // namespace RynEngine
