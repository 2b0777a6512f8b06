/* Assembly operands on global structures and arrays answer from the tag
   tables as those on locals and statics do: a member name adds its offset,
   @LENGTH the size of the object, and a bracketed name opens its members. */
struct point { int x; int y; long z; };
struct point gp;
struct point pts[3];
int arr[5];
int r;

main() {
#asm
   ld hl,gp+y
   ld (r),hl
#endasm
   printf("gp+y %d\n", r - (int)&gp);
#asm
   ld hl,gp+z+2
   ld (r),hl
#endasm
   printf("gp+z+2 %d\n", r - (int)&gp);
#asm
   ld hl,gp+@LENGTH
   ld (r),hl
#endasm
   printf("gp+@LENGTH %d\n", r - (int)&gp);
#asm
   ld hl,arr+@LENGTH
   ld (r),hl
#endasm
   printf("arr+@LENGTH %d\n", r - (int)arr);
#asm
   ld hl,pts+@LENGTH
   ld (r),hl
#endasm
   printf("pts+@LENGTH %d\n", r - (int)pts);
#asm
   ld de,[gp]+z
   ld (r),de
#endasm
   printf("[gp]+z %d\n", r);
#asm
   ld hl,gp+y
   ld (hl),0x34
   inc hl
   ld (hl),0x12
#endasm
   printf("gp.y %x\n", gp.y);
}
