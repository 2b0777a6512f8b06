/* Refused: hexadecimal floating constants, wide characters and anonymous
   structure members. Write 1.5, 'A' and a named member. */
struct value {
   int kind;
   union {
      int i;
      float f;
   };
};

main()
{
   float half;
   int letter;
   half = 0x1.8p-1;
   letter = L'A';
   printf("%d %d\n", (int)(half * 2), letter);
}
