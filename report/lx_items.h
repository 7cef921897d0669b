#pragma once
// The plain report items: text label, data field, running total, image, line.
#include <memory>

#include "report/dg_image.h"
#include "report/lx_rect.h"

class CLxLabel : public CLxRect {
public:
    std::wstring Tag() const override { return L"lx_label"; }
    std::wstring Caption() const override;
    void AddDefaultProperties() override;
    void Draw(IGeoScreen& screen) override;

    const std::wstring& Text() const { return text_; }
    void SetText(std::wstring text) { text_ = std::move(text); }

protected:
    void LoadAttributes(const xml::Element& element) override;
    void SaveAttributes(xml::Element& element) const override;

private:
    std::wstring text_;
};

class CLxField : public CLxLabel {
public:
    std::wstring Tag() const override { return L"lx_field"; }
    void AddDefaultProperties() override;
    VARIANT PlacedValue() override;
    void ShowValue(const VARIANT& value) override;
    // A field shows its value: blank when the value is, never its name.
    void Draw(IGeoScreen& screen) override;

    const std::wstring& FieldName() const { return field_; }

protected:
    void LoadAttributes(const xml::Element& element) override;
    void SaveAttributes(xml::Element& element) const override;

private:
    std::wstring field_;
};

// The running-value calculators of totals; all running values live in the
// states they make.
class ICalculator {
public:
    struct state {
        VARIANT value;
        int count = 0;
        double total = 0;
    };
    virtual ~ICalculator() = default;
    virtual void Add(state& s, const VARIANT& value) const = 0;
    virtual VARIANT Result(const state& s) const = 0;
    virtual void Reset(state& s) const { s = state(); }
    std::unique_ptr<state> MakeState() const { return std::make_unique<state>(); }
};

// The calculator of a function code (1 sum, 2 min, 3 max, 4 count, 5 average); null for others.
std::unique_ptr<ICalculator> make_calculator(int function);

class CLxTotalField : public CLxField {
public:
    std::wstring Tag() const override { return L"lx_totalfield"; }
    VARIANT PlacedValue() override { return VARIANT(); }

    const ICalculator* Calculator() const { return calculator_.get(); }
    const std::wstring& TotalFieldName() const { return total_field_; }
    int ResetType() const { return reset_type_; }
    const std::wstring& ResetInfo() const { return reset_info_; }
    int Function() const { return function_; }

protected:
    void LoadAttributes(const xml::Element& element) override;
    void SaveAttributes(xml::Element& element) const override;

private:
    int function_ = 0;
    std::wstring total_field_;
    std::wstring reset_info_;
    std::unique_ptr<ICalculator> calculator_;
    int reset_type_ = 0;
};

class CLxImage : public CLxRect {
public:
    std::wstring Tag() const override { return L"lx_image"; }
    std::wstring Caption() const override;
    void Draw(IGeoScreen& screen) override;

    const CDGImage& Picture() const { return picture_; }
    CDGImage& Picture() { return picture_; }
    bool LockRatio() const { return lock_ratio_ != 0; }
    // The rectangle the picture takes inside `frame`.
    LxRectD PictureRect(const LxRectD& frame) const;

protected:
    void LoadAttributes(const xml::Element& element) override;
    void SaveAttributes(xml::Element& element) const override;

private:
    std::wstring file_;
    int lock_ratio_ = 0;
    CDGImage picture_;
};

class CLxLine : public CLxRect {
public:
    std::wstring Tag() const override { return L"lx_line"; }
    void AddDefaultProperties() override;
    void Draw(IGeoScreen& screen) override;
    bool Horizontal() const { return horizontal_ != 0; }

protected:
    void LoadAttributes(const xml::Element& element) override;
    void SaveAttributes(xml::Element& element) const override;

private:
    int horizontal_ = 1;
};

// Hexadecimal text of the stored picture bytes (upper case) and back; an
// empty result for a text with other characters or an odd length.
std::wstring hex_of(const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> bytes_of_hex(const std::wstring& text);
