/* Message directives: the text as written (quoted or not), at most 80
   characters, an empty text, inside a function, and #fatal ending the
   compile. */
#warnt "check me"
int a;
#warns unquoted words
#error "123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890"
int b;
#warnt ""
nodebug void f() {
#warns "inside"
  ;
}
#fatal "stop"
int never;
