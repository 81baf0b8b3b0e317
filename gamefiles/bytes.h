// Little-endian reads built from bytes, record layouts as tables of named fields, and the
// byte cursor that walks the variable part of the e-file.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "gamefiles/run_error.h"

namespace tarvik {

using TBytes = std::span<const std::uint8_t>;

// A read outside its buffer is a fault of the program, never of the file: every
// caller has already checked what the file holds.
[[noreturn]] void FailReadOutside(std::size_t bufferSize, std::size_t offset, std::size_t size);

inline void CheckInside(TBytes bytes, std::size_t offset, std::size_t size)
{
    if (offset > bytes.size() || size > bytes.size() - offset) [[unlikely]]
        FailReadOutside(bytes.size(), offset, size);
}

// The reads of a value at `p`, whose bytes the caller has checked to lie inside its
// buffer; the checked reads below and the record decodes are built on them.
inline std::uint16_t LoadU16le(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t LoadU32le(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline std::uint32_t LoadU32be(const std::uint8_t* p)
{
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

inline std::uint8_t u8at(TBytes bytes, std::size_t offset)
{
    CheckInside(bytes, offset, 1);
    return bytes[offset];
}

inline std::uint16_t u16le(TBytes bytes, std::size_t offset)
{
    CheckInside(bytes, offset, 2);
    return LoadU16le(bytes.data() + offset);
}

inline std::uint32_t u32le(TBytes bytes, std::size_t offset)
{
    CheckInside(bytes, offset, 4);
    return LoadU32le(bytes.data() + offset);
}

inline std::int32_t i32le(TBytes bytes, std::size_t offset)
{
    return static_cast<std::int32_t>(u32le(bytes, offset));
}

// The equipment record's nation mask is the one big-endian field of the game's files.
inline std::uint32_t u32be(TBytes bytes, std::size_t offset)
{
    CheckInside(bytes, offset, 4);
    return LoadU32be(bytes.data() + offset);
}

// The text of fixed size `size` at `p`, whose bytes the caller has checked: its
// characters before the first NUL byte, all of them if there is none.
inline std::string_view LoadText(const std::uint8_t* p, std::size_t size)
{
    const void* const nul = std::memchr(p, 0, size);
    const std::size_t length =
        nul == nullptr ? size : static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - p);
    return {reinterpret_cast<const char*>(p), length};
}

// A text field of fixed size, checked to lie inside its buffer.
inline std::string_view TextField(TBytes bytes, std::size_t offset, std::size_t size)
{
    CheckInside(bytes, offset, size);
    return LoadText(bytes.data() + offset, size);
}

inline std::string_view AsText(TBytes bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Where a field, a gap or a part lies in its record, for the layouts' checks of their
// regions.
struct TPlace {
    std::size_t offset;
    std::size_t size;
    constexpr std::size_t End() const { return offset + size; }
};

enum class TByteOrder { Little, Big };

// One field of a record layout: its offset, and through its type its width and the read
// that takes it, so that a layout entry and the read of it cannot disagree.
template <typename T, TByteOrder Order = TByteOrder::Little>
struct TField {
    std::size_t offset;
    static constexpr std::size_t kSize = sizeof(T);
    constexpr std::size_t End() const { return offset + kSize; }
    constexpr TPlace Place() const { return {offset, kSize}; }

    // The field of the record that starts at `base` in `bytes`.
    T Read(TBytes bytes, std::size_t base = 0) const
    {
        CheckInside(bytes, base + offset, kSize);
        return ReadFrom(bytes.data() + base);
    }

    // The field of the record at `record`, which the caller has checked to lie inside its
    // buffer as far as this field's end.
    T ReadFrom(const std::uint8_t* record) const
    {
        const std::uint8_t* const p = record + offset;
        if constexpr (std::is_same_v<T, std::uint8_t>)
            return p[0];
        else if constexpr (std::is_same_v<T, std::uint16_t>)
            return LoadU16le(p);
        else if constexpr (std::is_same_v<T, std::int32_t>)
            return static_cast<std::int32_t>(LoadU32le(p));
        else if constexpr (std::is_same_v<T, std::uint32_t> && Order == TByteOrder::Big)
            return LoadU32be(p);
        else if constexpr (std::is_same_v<T, std::uint32_t>)
            return LoadU32le(p);
        else
            static_assert(sizeof(T) == 0, "no read for this type");
    }
};

// N fields of type T, one after the other.
template <typename T, std::size_t N>
struct TFieldArray {
    std::size_t offset;
    static constexpr std::size_t kCount = N;
    static constexpr std::size_t kSize = N * sizeof(T);
    constexpr std::size_t End() const { return offset + kSize; }
    constexpr TPlace Place() const { return {offset, kSize}; }
    constexpr TField<T> operator[](std::size_t i) const { return {offset + i * sizeof(T)}; }

    std::array<T, N> Read(TBytes bytes, std::size_t base = 0) const
    {
        CheckInside(bytes, base + offset, kSize);
        return ReadFrom(bytes.data() + base);
    }

    std::array<T, N> ReadFrom(const std::uint8_t* record) const
    {
        std::array<T, N> values{};
        for (std::size_t i = 0; i < N; ++i)
            values[i] = (*this)[i].ReadFrom(record);
        return values;
    }
};

// A text of fixed size: its characters before the first NUL byte, all of them if there
// is none.
struct TTextField {
    std::size_t offset;
    std::size_t size;
    constexpr std::size_t End() const { return offset + size; }
    constexpr TPlace Place() const { return {offset, size}; }
    std::string_view Read(TBytes bytes, std::size_t base = 0) const { return TextField(bytes, base + offset, size); }
    std::string_view ReadFrom(const std::uint8_t* record) const { return LoadText(record + offset, size); }
};

// `count` records of `size` bytes each, one after the other.
struct TRecords {
    std::size_t offset;
    std::size_t size;
    std::size_t count;
    constexpr std::size_t At(std::size_t i) const { return offset + i * size; }
    constexpr std::size_t End() const { return At(count); }
    constexpr TPlace Place() const { return {offset, count * size}; }
    TBytes Of(TBytes bytes, std::size_t i) const
    {
        CheckInside(bytes, At(i), size);
        return bytes.subspan(At(i), size);
    }
};

// An array member read from a record array: element i from the start of record i, by
// `element` (a field at offset 0, or the field table of the element's own record).
template <typename T, std::size_t N, typename Element>
struct TRecordArray {
    TRecords records;
    Element element;

    constexpr TPlace Place() const { return records.Place(); }

    std::array<T, N> ReadFrom(const std::uint8_t* record) const
    {
        std::array<T, N> values{};
        for (std::size_t i = 0; i < N; ++i)
            values[i] = element.ReadFrom(record + records.At(i));
        return values;
    }
};

// The field that holds a member of type M: an array member is that many fields in a row.
template <typename M, TByteOrder Order>
struct TFieldFor {
    using Type = TField<M, Order>;
};
template <typename T, std::size_t N, TByteOrder Order>
struct TFieldFor<std::array<T, N>, Order> {
    using Type = TFieldArray<T, N>;
};

// One member of a decoded record bound to the field of the layout that holds it.
template <typename Record, typename M, typename F>
struct TBoundField {
    M Record::*member;
    F field;

    constexpr TPlace Place() const { return field.Place(); }
    void DecodeFrom(Record& record, const std::uint8_t* bytes) const { record.*member = field.ReadFrom(bytes); }
};

// The layout entry of member `member`, at `offset` of its record; its width and read
// follow from the member's type.
template <TByteOrder Order = TByteOrder::Little, typename Record, typename M>
constexpr TBoundField<Record, M, typename TFieldFor<M, Order>::Type> Field(M Record::*member, std::size_t offset)
{
    return {member, {offset}};
}

// The layout entry of a text member: the text field `text` of its record.
template <typename Record>
constexpr TBoundField<Record, std::string_view, TTextField> Field(std::string_view Record::*member, TTextField text)
{
    return {member, text};
}

// A record array whose records are not as many as the array member's elements, or too
// short for what an element reads, fails the layout's constant evaluation.
constexpr void CheckRecordArray(TRecords records, std::size_t elements, std::size_t elementEnd)
{
    if (records.count != elements)
        throw std::logic_error("the record array does not hold one record an element");
    if (elementEnd > records.size)
        throw std::logic_error("an element reads past the end of its record");
}

// The layout entry of an array member whose element i is the value at the start of record
// i of `records`.
template <typename Record, typename T, std::size_t N>
constexpr TBoundField<Record, std::array<T, N>, TRecordArray<T, N, TField<T>>> Field(std::array<T, N> Record::*member,
                                                                                     TRecords records)
{
    CheckRecordArray(records, N, TField<T>{0}.End());
    return {member, {records, {0}}};
}

// A record layout as one table of bound fields (each member named once, with its
// offset): one decode reads them all, and the checks of the layout's regions ask it
// where a member's field lies.
template <typename Record, typename... Bound>
class TFieldTable {
public:
    constexpr explicit TFieldTable(Bound... fields) : fields_(fields...), end_(End()) {}

    // Reads every field of the record that starts at `base` in `bytes` into `record`: the
    // record is checked once to lie inside the bytes as far as its last field's end.
    void Decode(Record& record, TBytes bytes, std::size_t base = 0) const
    {
        CheckInside(bytes, base, end_);
        DecodeFrom(record, bytes.data() + base);
    }

    // Reads every field of the record at `at`, which the caller has checked to lie inside
    // its buffer as far as End().
    void DecodeFrom(Record& record, const std::uint8_t* at) const
    {
        std::apply([&](const Bound&... field) { (field.DecodeFrom(record, at), ...); }, fields_);
    }

    // The record at `at`, decoded; checked as DecodeFrom's.
    Record ReadFrom(const std::uint8_t* at) const
    {
        Record record{};
        DecodeFrom(record, at);
        return record;
    }

    // Where the field of `member` lies; a member the table does not hold fails to compile.
    template <typename M>
    constexpr TPlace Of(M Record::*member) const
    {
        TPlace found{0, 0};
        bool seen = false;
        std::apply(
            [&](const Bound&... field) {
                (
                    [&](const auto& f) {
                        if constexpr (std::is_same_v<decltype(f.member), M Record::*>) {
                            if (f.member == member) {
                                found = f.Place();
                                seen = true;
                            }
                        }
                    }(field),
                    ...);
            },
            fields_);
        if (!seen)
            throw std::logic_error("no field for this member");
        return found;
    }

    // The end of the last field.
    constexpr std::size_t End() const
    {
        std::size_t end = 0;
        std::apply([&](const Bound&... field) { ((end = std::max(end, field.Place().End())), ...); }, fields_);
        return end;
    }

    // Each field starts where the one before it ends or after: the table lists them in
    // the record's order and no two overlap.
    constexpr bool InOrder() const
    {
        std::size_t end = 0;
        bool inOrder = true;
        std::apply(
            [&](const Bound&... field) {
                ((inOrder = inOrder && field.Place().offset >= end, end = field.Place().End()), ...);
            },
            fields_);
        return inOrder;
    }

private:
    std::tuple<Bound...> fields_;
    std::size_t end_;
};

template <typename Record, typename M, typename F, typename... Rest>
TFieldTable(TBoundField<Record, M, F>, Rest...) -> TFieldTable<Record, TBoundField<Record, M, F>, Rest...>;

// The layout entry of an array member whose element i is record i of `records`, decoded
// through `table`, the layout of one such record.
template <typename Record, typename T, std::size_t N, typename... Bound>
constexpr TBoundField<Record, std::array<T, N>, TRecordArray<T, N, TFieldTable<T, Bound...>>> Field(
    std::array<T, N> Record::*member, TRecords records, const TFieldTable<T, Bound...>& table)
{
    CheckRecordArray(records, N, table.End());
    return {member, {records, table}};
}

// Walks a buffer; a read past its end is a TRunError that names the file and the offset.
class TByteCursor {
public:
    TByteCursor(TBytes bytes, std::size_t position, std::string file, std::string limitNote)
        : bytes_(bytes), position_(position), file_(std::move(file)), limitNote_(std::move(limitNote))
    {
    }

    std::size_t Position() const { return position_; }

    void Need(std::size_t size, std::string_view what) const
    {
        if (position_ > bytes_.size() || size > bytes_.size() - position_)
            throw TRunError(file_, AtOffset(position_), std::string(what) + " runs past " + limitNote_);
    }

    std::uint8_t U8(std::string_view what)
    {
        Need(1, what);
        return bytes_[position_++];
    }

    std::uint16_t U16le(std::string_view what)
    {
        Need(2, what);
        const std::uint16_t value = u16le(bytes_, position_);
        position_ += 2;
        return value;
    }

    TBytes Take(std::size_t size, std::string_view what)
    {
        Need(size, what);
        const TBytes taken = bytes_.subspan(position_, size);
        position_ += size;
        return taken;
    }

    void Skip(std::size_t size, std::string_view what) { Take(size, what); }

private:
    TBytes bytes_;
    std::size_t position_;
    std::string file_;
    std::string limitNote_;
};

}  // namespace tarvik
