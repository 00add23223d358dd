/* Writes one of the comment scan's benchmark sources, the same bytes on
 * every run and every machine:
 *   make_corpus short|dense|plain BYTES > FILE
 * short: short tokens of code, strings with doubled quotes and braces,
 *   brace comments, tabs and CR LF line ends, mixed at random;
 * dense: a quote or a brace every two or three bytes;
 * plain: long comment lines and long code lines, CR LF.
 * Each has so few comment characters that the report on a 100 MB source
 * still fits the program's integers (100 times the comment count). */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static uint64_t state = 20270103;

static uint32_t next_random(uint32_t below) {
  uint64_t z = (state += 0x9E3779B97F4A7C15u);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return (uint32_t)((z ^ (z >> 31)) % below);
}

static long left;

static void put(const char* text, size_t length) {
  if ((long)length > left) length = (size_t)left;
  fwrite(text, 1, length, stdout);
  left -= (long)length;
}

static void put_text(const char* text) { put(text, strlen(text)); }

static void short_tokens(void) {
  /* Weighted by repetition: code tokens most often, a comment least. */
  static const char* const tokens[] = {
      "begin ", "begin ", "begin ", "x := y + 1;", "x := y + 1;", "x := y + 1;",
      "'it''s {not} a comment'", "'it''s {not} a comment'", "{ a comment with braces } ",
      "\r\n", "\r\n", "\t"};
  put_text(tokens[next_random(sizeof tokens / sizeof tokens[0])]);
}

static void dense(void) {
  static const char fill[] = "abxyz;:=+ ";
  static const char stops[] = "''''''''{{}}}}}}}}}}}}";
  char piece[3];
  size_t length = 1 + next_random(2);
  for (size_t i = 0; i < length; ++i) piece[i] = fill[next_random(sizeof fill - 1)];
  put(piece, length);
  piece[0] = stops[next_random(sizeof stops - 1)];
  put(piece, 1);
}

static void words(const char* const* list, size_t count, size_t length) {
  for (size_t written = 0; written < length;) {
    const char* word = list[next_random((uint32_t)count)];
    put_text(word);
    put_text(" ");
    written += strlen(word) + 1;
  }
}

static void plain(void) {
  static const char* const prose[] = {"the", "value", "is", "kept", "until", "next",
                                      "call", "of", "this", "routine", "and", "its"};
  static const char* const code[] = {"Total", ":=", "Total", "+", "Values[Index];", "if",
                                     "Count", ">", "Limit", "then", "Exit;", "WriteLn(Total);"};
  if (next_random(6) == 0) {
    put_text("  { ");
    words(prose, sizeof prose / sizeof prose[0], 60 + next_random(60));
    put_text("}\r\n");
  } else {
    put_text("  ");
    words(code, sizeof code / sizeof code[0], 60 + next_random(60));
    put_text("\r\n");
  }
}

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  left = atol(argv[2]);
  void (*piece)(void) = strcmp(argv[1], "short") == 0   ? short_tokens
                        : strcmp(argv[1], "dense") == 0 ? dense
                        : strcmp(argv[1], "plain") == 0 ? plain
                                                        : NULL;
  if (piece == NULL) return 2;
  while (left > 0) piece();
  return 0;
}
