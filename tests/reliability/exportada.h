// SPDX-License-Identifier: MIT
// The exported function, loaded from the built shared library the way a
// caller loads it, and one valid registration of every state.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace fiscolib::confiabilidade {

using Funcao = std::int32_t (*)(const char*, const char*);

// dlopen in the constructor, dlclose in the destructor.
class Exportada {
 public:
  Exportada() {
    handle_ = dlopen(FISCOLIB_SO, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
      ADD_FAILURE() << dlerror();
      return;
    }
    funcao_ = reinterpret_cast<Funcao>(dlsym(handle_, "ConsisteInscricaoEstadual"));
    if (funcao_ == nullptr) ADD_FAILURE() << dlerror();
  }
  ~Exportada() {
    if (handle_ != nullptr) dlclose(handle_);
  }
  Exportada(const Exportada&) = delete;
  Exportada& operator=(const Exportada&) = delete;

  bool Pronta() const noexcept { return funcao_ != nullptr; }
  std::int32_t operator()(const char* inscricao, const char* uf) const { return funcao_(inscricao, uf); }
  std::int32_t operator()(const std::string& inscricao, const char* uf) const {
    return funcao_(inscricao.c_str(), uf);
  }

 private:
  void* handle_ = nullptr;
  Funcao funcao_ = nullptr;
};

struct Amostra {
  const char* uf;
  const char* inscricao;  // valid for uf, digits only, every character read by the rule
};

inline constexpr std::array<Amostra, 27> kAmostras{{
    {"AC", "0100482300112"}, {"AL", "243012349"},      {"AM", "041234561"},     {"AP", "030123459"},
    {"BA", "12345663"},      {"CE", "060000015"},      {"DF", "0730000100109"}, {"ES", "082000018"},
    {"GO", "109876547"},     {"MA", "120000385"},      {"MG", "0623230560077"}, {"MS", "283123451"},
    {"MT", "00130000019"},   {"PA", "159999995"},      {"PB", "160000017"},     {"PE", "18123456789011"},
    {"PI", "123456789"},     {"PR", "1234567850"},     {"RJ", "12345674"},      {"RN", "201234564"},
    {"RO", "00000000123455"}, {"RR", "241234568"},     {"RS", "1234567897"},    {"SC", "251234568"},
    {"SE", "271234563"},     {"SP", "123456785089"},   {"TO", "290123453"},
}};

// Printable form of a registration for failure messages.
inline std::string Mostra(std::string_view texto) {
  constexpr std::size_t kMaximo = 64;
  std::string s = "\"";
  for (std::size_t i = 0; i < texto.size() && i < kMaximo; ++i) {
    const auto c = static_cast<unsigned char>(texto[i]);
    if (c < 0x20 || c >= 0x7f) {
      constexpr std::string_view kHexa = "0123456789abcdef";
      s += "\\x";
      s += kHexa[c >> 4U];
      s += kHexa[c & 15U];
    } else {
      s += static_cast<char>(c);
    }
  }
  if (texto.size() > kMaximo) s += "...(" + std::to_string(texto.size()) + " bytes)";
  return s + "\"";
}

}  // namespace fiscolib::confiabilidade
