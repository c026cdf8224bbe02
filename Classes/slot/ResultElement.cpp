/*
 * Builds win records that always own a cell list from construction, so cells can be added without
 * a null test.
 */
#include "slot/ResultElement.h"

ResultElement::ResultElement() : cells_(engine::RefPtr<engine::Array>::adopt(new engine::Array())) {}

// The Ref base is default-constructed, not copied, so the copy starts with its own reference
// state.
ResultElement::ResultElement(const ResultElement& other)
    : engine::Ref(),
      rule_(other.rule_),
      number_(other.number_),
      count_(other.count_),
      multiple_(other.multiple_),
      cells_(engine::RefPtr<engine::Array>::adopt(new engine::Array())) {
    cells_->addObjectsFromArray(other.cells_.get());
}

ResultElement* ResultElement::create() {
    return create(nullptr, IconNone);
}

ResultElement* ResultElement::create(LinesRule* rule, IconNumber number) {
    auto* element = new ResultElement();
    return engine::createAutoreleased(element, element->init(rule, number));
}

// Count, multiple and cells stay as they were.
bool ResultElement::init(LinesRule* rule, IconNumber number) {
    rule_ = rule;
    number_ = number;
    return true;
}
