#pragma once

#include <exception>
#include <string>

// The exception of the writer's action store and form-field layout code;
// caught at the interface and turned into an error result.
class BasicException : public std::exception {
public:
    explicit BasicException(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};
