/** @type {{ [word: string]: string }} */
export const dictionary = {
  "a": "AH0",
  "melons": "M EH1 L AH0 N Z",
  "pastor": "P AE1 S T ER0",
  "pastor(2)": "P AA1 S T ER0",
}
